// COM output of data groups and the serial transaction, on a socat
// pseudo-terminal pair: port 1 of the program is one end, the test reads
// and writes the other.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <cstring>
#include <thread>

#include "fixture.h"
#include "io/com_port_output.h"
#include "io/serial.h"

// Checks what the program writes to and reads from a COM port by holding the far end of a
// pseudo-terminal pair. The fixture starts socat, points QN_COM1 at one end and opens the other as
// peer_, so each test gets a fresh pair. Tests of data group output open port 1 with
// COMPortOutput_OpenPortForTest and let AddNumber send; tests of Serial_Transaction open their own
// plat::SerialPort on COM1. Tests that call Received make peer_ non-blocking first, while the
// transaction test relies on it blocking.
extern char** environ;

namespace app::test {
namespace {

class ComTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    // A skip or failed ASSERT here leaves SetUp early, but TearDown still runs, so it has to cope
    // with a socat that never started and a peer_ that was never opened.
    if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
    a_ = (root / "ttyA").string();
    b_ = (root / "ttyB").string();
    std::string left = "pty,raw,echo=0,link=" + a_, right = "pty,raw,echo=0,link=" + b_;
    const char* argv[] = {"socat", "-d", "-d", left.c_str(), right.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With -d -d socat writes notices to its standard error; sending descriptor 2 to /dev/null
    // keeps them out of the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself instead of setting errno, so 0 is the value to
    // expect.
    ASSERT_EQ(posix_spawn(&socat_, "/usr/bin/socat", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // socat makes the pair within moments, or a minute on a loaded machine.
    for (int k = 0; k < 3000 && !(fs::exists(a_) && fs::exists(b_)); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(a_) && fs::exists(b_));
    ::setenv("QN_COM1", a_.c_str(), 1);
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    peer_ = ::open(b_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(peer_, 0);
    // Raw mode turns off echo and line-end translation at this end, so the tests can compare exact
    // bytes, "\r\n" included.
    termios t{};
    ::tcgetattr(peer_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(peer_, TCSANOW, &t);
  }
  void TearDown() override {
    // Ports opened by number belong to the output module, not to the fixture, so one left open
    // would carry over into the next test, which has a new pair.
    COMPortOutput_CloseAllForTest();
    if (peer_ >= 0) ::close(peer_);
    StopSocat();
    ::unsetenv("QN_COM1");
    DataGroupsTest::TearDown();
  }
  // Ends socat and reaps it. Clearing socat_ makes a second call do nothing, which matters when a
  // test has stopped socat itself and TearDown calls this again.
  void StopSocat() {
    if (socat_ > 0) {
      ::kill(socat_, SIGTERM);
      ::waitpid(socat_, nullptr, 0);
      socat_ = 0;
    }
  }
  // The first `bytes` bytes to arrive at the far end (fewer when the
  // deadline of a loaded machine passes first).
  std::string Received(size_t bytes) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline is checked between reads, so it holds only if peer_ is non-blocking; a blocking
    // read with no data would wait past it.
    while (got.size() < bytes && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      // Asking for no more than the missing bytes leaves later output in the terminal for the next
      // call.
      ssize_t n = ::read(peer_, buffer, std::min(sizeof(buffer), bytes - got.size()));
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
  }
  // Until the program's end of the pair holds `bytes` unread bytes (its
  // input queue, seen through a second descriptor of the same terminal).
  bool Queued(int bytes) {
    const int fd = ::open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int queued = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // FIONREAD counts the waiting bytes without taking them, so the program's port still finds
    // them. A failed ioctl is retried like a short count.
    while ((::ioctl(fd, FIONREAD, &queued) != 0 || queued < bytes) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
    return queued >= bytes;
  }

  std::string a_, b_;
  pid_t socat_ = 0;
  int peer_ = -1;
};

TEST_F(ComTest, ValuesGoOutWithPrefixDecimalsCommaAndLineEnd) {
  ::fcntl(peer_, F_SETFL, O_NONBLOCK);
  ASSERT_EQ(COMPortOutput_OpenPortForTest(1, 0), 1);
  int i = Make(kKindNumerical, 4);
  DataGroup& g = G(i);
  g.comOutput = 1;
  g.comPort = 1;
  g.comPrefix = "P=";
  g.comTrailingComma = 1;
  g.comCrLf = 1;
  ASSERT_EQ(AddNumber(i, 12.3456f, 1, "", 0, 0, 0, 3), kDpOk);
  // 12.3456 with 3 decimals gives "12.346"; with the 2-byte prefix, the comma and the line end
  // that makes 2 + 6 + 1 + 2 = 11 bytes.
  EXPECT_EQ(Received(11), "P=12.346,\r\n");
  int pf = Make(kKindPassFail, 4);
  G(pf).comOutput = 1;
  AddNumber(pf, 0, 0);
  // This group sets neither port, prefix nor line end: its defaults send the bare verdict to port
  // 1.
  EXPECT_EQ(Received(4), "Fail");
}

TEST_F(ComTest, AnUnopenedPortIsReportedAndSkipped) {
  int i = Make(kKindPassFail, 4);
  G(i).comOutput = 1;
  G(i).comPort = 3;
  Session_SetRunState(kRunRunning);
  // A failed send does not fail the add: the value is stored and the error is reported as a step
  // error of the running program.
  EXPECT_EQ(AddNumber(i, 0, 1), kDpOk);
  EXPECT_EQ(StepErrors(), (std::vector<std::string>{"COMM port #3 - not initialized."}));
  EXPECT_EQ(G(i).count, 1);
}

TEST_F(ComTest, TransactionDiscardsStaleInputAndTerminatesAFullReply) {
  plat::SerialPort port;
  ASSERT_TRUE(port.Open("COM1", "9600,n,8,1"));
  ASSERT_EQ(::write(peer_, "stale", 5), 5);
  // Without this wait the stale bytes could arrive after the transaction has discarded old input
  // and be taken for the reply.
  ASSERT_TRUE(Queued(5)) << "the stale bytes never reached the port";
  // The transaction blocks this thread, so the far end needs its own; its blocking read waits
  // until the command arrives.
  std::thread answer([&] {
    char buffer[16];
    ssize_t n = ::read(peer_, buffer, sizeof(buffer));  // the command
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0))), "ASK");
    EXPECT_EQ(::write(peer_, "REPLY-TOO-LONG", 14), 14);
  });
  char reply[6];
  std::memset(reply, 'x', sizeof(reply));
  EXPECT_EQ(Serial_Transaction(nullptr, &port, "ASK", reply, sizeof(reply), 200, "COM1", 0), 1);
  answer.join();
  EXPECT_STREQ(reply, "REPLY");  // 5 bytes and the terminator, nothing of "stale"

  EXPECT_EQ(Serial_Transaction(nullptr, nullptr, "ASK", reply, sizeof(reply), 0, "COM1", 0), 0);
  EXPECT_EQ(Serial_GetPortName(8), "COM8");
  // A port number beyond the range falls back to COM1.
  EXPECT_EQ(Serial_GetPortName(9), "COM1");
}

// A group's values and another sender's lines on the same port: each
// exchange holds the port, so the peer receives 400 whole lines.
TEST_F(ComTest, TwoSendersOnOnePortGiveWholeLines) {
  ::fcntl(peer_, F_SETFL, O_NONBLOCK);
  ASSERT_EQ(COMPortOutput_OpenPortForTest(1, 0), 1);
  int i = Make(kKindNumerical, 1000);
  G(i).comOutput = 1;
  G(i).comPort = 1;
  G(i).comPrefix = "group=";
  G(i).comCrLf = 1;
  constexpr int kLines = 200;
  std::thread group([&] {
    for (int k = 0; k < kLines; ++k) AddNumber(i, static_cast<float>(k), 1, "", 0, 0, 0, 0);
  });
  std::thread other([] {
    for (int k = 0; k < kLines; ++k)
      EXPECT_EQ(COMPortOutput_Send(1, "statistics line " + std::to_string(k) + " of the other sender\r\n"), 1);
  });
  std::string got;
  // Reading has to run beside the senders: the second sender's 200 lines alone are about 8 KB,
  // more than should be left to the terminal's buffer. Only this thread touches got until it is
  // joined.
  std::thread reader([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::count(got.begin(), got.end(), '\n') < 2 * kLines && std::chrono::steady_clock::now() < deadline) {
      char buffer[4096];
      ssize_t n = ::read(peer_, buffer, sizeof(buffer));
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  group.join();
  other.join();
  reader.join();
  std::vector<int> groupValues, otherValues;
  std::istringstream lines(got);
  const std::regex groupLine(R"(group=(\d+)\r)"), otherLine(R"(statistics line (\d+) of the other sender\r)");
  // getline removes the "\n" but keeps the "\r", which is why both patterns end in \r. A line
  // mixed from both senders matches neither.
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, groupLine)) groupValues.push_back(std::stoi(m[1]));
    else if (std::regex_match(line, m, otherLine)) otherValues.push_back(std::stoi(m[1]));
    else ADD_FAILURE() << "a broken line: " << line;
  }
  ASSERT_EQ(groupValues.size(), static_cast<size_t>(kLines));
  ASSERT_EQ(otherValues.size(), static_cast<size_t>(kLines));
  // The two senders may interleave freely, but each one's own lines must arrive complete and in
  // the order sent.
  for (int k = 0; k < kLines; ++k) {
    EXPECT_EQ(groupValues[static_cast<size_t>(k)], k);
    EXPECT_EQ(otherValues[static_cast<size_t>(k)], k);
  }
}

TEST_F(ComTest, AnUnopenedPortSendsNothing) {
  EXPECT_EQ(COMPortOutput_Send(1, "never"), 0);
  ASSERT_EQ(COMPortOutput_OpenPortForTest(1, 0), 1);
  COMPortOutput_CloseAllForTest();
  EXPECT_EQ(COMPortOutput_Send(1, "never"), 0);
  // The first bytes the peer gets are a line sent once the port is open
  // again: nothing went before it.
  ::fcntl(peer_, F_SETFL, O_NONBLOCK);
  ASSERT_EQ(COMPortOutput_OpenPortForTest(1, 0), 1);
  EXPECT_EQ(COMPortOutput_Send(1, "after"), 1);
  EXPECT_EQ(Received(5), "after");
}

TEST_F(ComTest, AClosedPeerFailsTheWrite) {
  plat::SerialPort port;
  ASSERT_TRUE(port.Open("COM1", "9600,n,8,1"));
  ::close(peer_);
  // Keeps TearDown from closing the same descriptor number twice, since it may belong to something
  // else by then.
  peer_ = -1;
  StopSocat();
  // The answer is set before the call because the write error opens a message box inside
  // Serial_Transaction.
  plat::test::Answer("messagebox", plat::kIdOk);
  char reply[16];
  EXPECT_EQ(Serial_Transaction(nullptr, &port, "ASK", reply, sizeof(reply), 0, "COM1", 1), 0);
  auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Error writing to COM1");
  EXPECT_EQ(requests[0].caption, "Serial Communication Error");
}

}  // namespace
}  // namespace app::test
