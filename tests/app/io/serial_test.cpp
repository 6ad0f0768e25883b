// The serial exchange that awaits a reply whose end is known, against a
// device played by the test on a pseudo-terminal: a reply that comes after
// the delay is read whole, one that never ends costs the limit, and a
// device that talks on cannot overrun the buffer.
#include <thread>

#include "io/serial.h"
#include "port_fixture.h"

namespace app::test {
namespace {

constexpr int kPort = 7;
// Far above any scheduling delay: only a wait that misses the reply's end
// runs into it.
constexpr int kLongLimitMs = 60000;

class SerialReplyWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device.ok()) << "no pseudo-terminal";
    ASSERT_TRUE(port.Open(Serial_GetPortName(kPort), "9600,n,8,1"));
  }
  // The device's side of one exchange: reads the command, then sends each
  // piece `gapMs` after the one before (the first `gapMs` after the command).
  std::thread Answer(std::vector<std::string> pieces, int gapMs) {
    return std::thread([this, pieces = std::move(pieces), gapMs] {
      command = device.ReadUntil([](const std::string& got) { return got.find('\r') != std::string::npos; });
      for (const std::string& piece : pieces) {
        plat::Sleep(static_cast<uint32_t>(gapMs));
        device.Write(piece);
      }
    });
  }
  // One exchange of "12SC\r" with CR as the reply's end; its milliseconds.
  uint64_t Ask(char* reply, size_t size, int delayMs, int limitMs, int* result) {
    const uint64_t start = plat::GetTickCount64();
    *result = Serial_TransactionUntil(nullptr, &port, "12SC\r", reply, size, delayMs, '\r', limitMs, "COM7", 0);
    return plat::GetTickCount64() - start;
  }

  PtyPort device{fs::temp_directory_path(), kPort, true};
  plat::SerialPort port;
  std::string command;
};

// The drive answers in two pieces, the first after the 50 ms delay is over:
// the exchange waits for the carriage return, and not for the limit.
TEST_F(SerialReplyWait, AReplyThatEndsAfterTheDelayIsReadWhole) {
  std::thread drive = Answer({"12SC=", "0001\r"}, 120);
  char reply[256];
  int result = 0;
  const uint64_t took = Ask(reply, sizeof reply, 50, kLongLimitMs, &result);
  drive.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(command, "12SC\r");
  EXPECT_STREQ(reply, "12SC=0001\r");
  EXPECT_LT(took, static_cast<uint64_t>(kLongLimitMs / 2));
}

// A device that answers with a line echoing the command: the exchange ends
// at whichever line end the device uses, not at the limit, and a late
// answer to an earlier command that comes first is dropped.
TEST_F(SerialReplyWait, ALineReplyEndsAtEitherLineEndAndSkipsEarlierAnswers) {
  for (const std::string end : {"\r", "\n", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    std::thread drive = Answer({"X@0" + end + "X^", "1" + end}, 120);
    char reply[256];
    const uint64_t start = plat::GetTickCount64();
    const int result =
        Serial_TransactionLine(nullptr, &port, "12SC\r", "X^", reply, sizeof reply, 50, kLongLimitMs, "COM7", 0);
    const uint64_t took = plat::GetTickCount64() - start;
    drive.join();
    EXPECT_EQ(result, 1);
    // The reply may end at the carriage return before the line feed arrives.
    const std::string got(reply), whole = "X^1" + end;
    EXPECT_TRUE(got.size() >= 4 && whole.compare(0, got.size(), got) == 0) << got;
    EXPECT_LT(took, static_cast<uint64_t>(kLongLimitMs / 2));
  }
}

// No reply, or one whose end never comes: what has arrived once the limit
// is over, and the exchange still succeeds as the plain one does.
TEST_F(SerialReplyWait, AReplyThatNeverEndsCostsTheLimit) {
  constexpr int kLimitMs = 300;
  for (const std::string& sent : {std::string(), std::string("12SC=00")}) {
    SCOPED_TRACE(sent);
    std::thread drive = Answer({sent}, 0);
    char reply[256];
    int result = 0;
    const uint64_t took = Ask(reply, sizeof reply, 50, kLimitMs, &result);
    drive.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::string(reply), sent);
    EXPECT_GE(took, static_cast<uint64_t>(kLimitMs));
    EXPECT_LT(took, static_cast<uint64_t>(kLimitMs + 20000));  // bounded, with room for a loaded machine
  }
}

// A device that talks on without the end fills the buffer and no more; the
// exchange ends there rather than at the limit.
TEST_F(SerialReplyWait, ADeviceThatTalksOnFillsTheBufferAndNoMore) {
  std::thread drive = Answer({"xxxxx", std::string(40, 'y')}, 60);
  char reply[16];
  int result = 0;
  const uint64_t took = Ask(reply, sizeof reply, 0, kLongLimitMs, &result);
  drive.join();
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(reply, ("xxxxx" + std::string(10, 'y')).c_str());
  EXPECT_LT(took, static_cast<uint64_t>(kLongLimitMs / 2));
}

// A closed port fails as the plain exchange does, and says so.
TEST_F(SerialReplyWait, AClosedPortFailsAsThePlainExchangeDoes) {
  port.Close();
  char reply[8] = "old";
  int result = 1;
  Ask(reply, sizeof reply, 0, 100, &result);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(reply, "");
}

}  // namespace
}  // namespace app::test
