// The stepper controller simulator on its pseudo-terminal, driven through a
// serial port as the host drives it: replies, the time a move runs, jogs and
// stops, and its misbehaviours on request.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "support/briskctl_peer.h"

namespace {

constexpr int kPort = 6;
// Long enough for a loaded two-core machine; every wait ends on its event.
constexpr uint64_t kDeadlineMs = 30000;

class BriskctlSim : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& options = {}) {
    ASSERT_EQ(peer_.Start(kPort, options), "");
    auto opened = port_.Open("COM" + std::to_string(kPort), "9600,n,8,1");
    ASSERT_TRUE(opened) << opened.error();
  }

  void Send(const std::string& bytes) {
    auto written = port_.Write(bytes);
    ASSERT_TRUE(written && *written == bytes.size());
  }

  // The next reply line; what has arrived so far when none ends in time.
  std::string Reply() {
    std::string line;
    port_.SetTimeouts(50, 0);
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    while (plat::GetTickCount64() < deadline) {
      char c = 0;
      auto got = port_.Read(&c, 1);
      if (!got) break;
      if (*got == 0) continue;
      line += c;
      if (c == '\n') break;
    }
    return line;
  }

  std::string Ask(const std::string& command) {
    Send(command);
    return Reply();
  }

  // Polls the axis until its status reads stopped (or the deadline passes).
  bool WaitStopped(char axis) {
    const std::string query = std::string{axis} + "^\n", stopped = std::string{axis} + "^0\n";
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    while (plat::GetTickCount64() < deadline) {
      if (Ask(query) == stopped) return true;
    }
    return false;
  }

  // Polls the counter until `reached` holds for it; its last value.
  template <class Reached>
  long long WaitCounter(char axis, Reached reached) {
    const std::string query = std::string{axis} + "Z\n";
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    long long value = 0;
    do {
      value = Counter(Ask(query));
    } while (!reached(value) && plat::GetTickCount64() < deadline);
    return value;
  }

  static long long Counter(const std::string& reply) { return reply.size() > 2 ? std::stoll(reply.substr(2)) : 0; }

  qntest::BriskctlPeer peer_;
  plat::SerialPort port_;
};

TEST_F(BriskctlSim, AnswersQueriesAndRefusesWhatItDoesNotUnderstand) {
  Start({"--axes", "XY"});
  // Settings, moves of nothing and the wake-up answer nothing: the first
  // reply after them is the status query's.
  Send("\nXH0\nXK100,100\nXY25,50\nXD8\nXV51200\nXI5120000\nX+0\nXO\nX@\n");
  EXPECT_EQ(Ask("X^\n"), "X^0\n");

  const struct {
    std::string command;
    std::string reply;
  } cases[] = {
      {"XZ\n", "XZ0\n"},          {"Y^\n", "Y^0\n"},           {"Z^\n", "?\n"},
      {"X\n", "?\n"},             {"XQ\n", "?\n"},             {"XD9\n", "?\n"},
      {"XV0\n", "?\n"},           {"XK10\n", "?\n"},           {"XY-1,5\n", "?\n"},
      {"X+12a\n", "?\n"},         {"X+-5\n", "?\n"},           {"X+2147483648\n", "?\n"},
      {"XM5\n", "?\n"},           {"XZ5\n", "?\n"},            {"\r\nX^\r\n", "X^0\n"},
      {"X" + std::string(300, '1') + "\n", "?\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.command), c.reply) << c.command;
  // None of the refused commands moved anything.
  EXPECT_EQ(Ask("XZ\n"), "XZ0\n");
}

TEST_F(BriskctlSim, MoveRunsForItsMicrostepsOverTheVelocityAndCounts) {
  Start({"--axes", "XY"});
  Send("XD8\nXV1000\n");
  const uint64_t sent = plat::GetTickCount64();
  Send("X+500\n");
  EXPECT_EQ(Ask("X^\n"), "X^1\n");
  EXPECT_EQ(Ask("Y^\n"), "Y^0\n");
  ASSERT_TRUE(WaitStopped('X'));
  EXPECT_GE(plat::GetTickCount64() - sent, 500u);  // 500 microsteps at 1000 per second
  EXPECT_EQ(Ask("XZ\n"), "XZ500\n");

  Send("XV51200\nX-1536\n");
  ASSERT_TRUE(WaitStopped('X'));
  EXPECT_EQ(Ask("XZ\n"), "XZ-1036\n");
  // The counter is in microsteps of the resolution in force: 2^4.
  Send("XD4\n");
  EXPECT_EQ(Ask("XZ\n"), "XZ-64\n");
  Send("XO\n");
  EXPECT_EQ(Ask("XZ\n"), "XZ0\n");
  // A move at 2^4 covers 16 times the distance of one at 2^8.
  Send("X+10\n");
  ASSERT_TRUE(WaitStopped('X'));
  Send("XD8\n");
  EXPECT_EQ(Ask("XZ\n"), "XZ160\n");
}

TEST_F(BriskctlSim, JogRunsUntilStopOrEscape) {
  Start({"--axes", "XY"});
  Send("XM+2000\n");
  EXPECT_EQ(Ask("X^\n"), "X^1\n");
  ASSERT_GE(WaitCounter('X', [](long long z) { return z >= 100; }), 100);
  Send("X@\n");
  EXPECT_EQ(Ask("X^\n"), "X^0\n");
  const long long stoppedAt = Counter(Ask("XZ\n"));
  EXPECT_EQ(Counter(Ask("XZ\n")), stoppedAt);

  Send("XM-2000\nYM+2000\n");
  EXPECT_LT(WaitCounter('X', [&](long long z) { return z < stoppedAt; }), stoppedAt);
  // Escape stops every axis at once, and drops the line it interrupts.
  Send("X+5000\x1b\n");
  EXPECT_EQ(Ask("X^\n"), "X^0\n");
  EXPECT_EQ(Ask("Y^\n"), "Y^0\n");
  const long long x = Counter(Ask("XZ\n")), y = Counter(Ask("YZ\n"));
  EXPECT_GT(y, 0);
  EXPECT_EQ(Counter(Ask("XZ\n")), x);
  EXPECT_EQ(Counter(Ask("YZ\n")), y);
}

TEST_F(BriskctlSim, UnderTravellingMovesCoverTheirFraction) {
  Start({"--under-travel", "0.5"});
  Send("XV51200\nX+1000\n");
  ASSERT_TRUE(WaitStopped('X'));
  EXPECT_EQ(Ask("XZ\n"), "XZ500\n");
  Send("X-1001\n");
  ASSERT_TRUE(WaitStopped('X'));
  EXPECT_EQ(Ask("XZ\n"), "XZ0\n");
}

TEST_F(BriskctlSim, NeverStoppingAxisReportsMotionWhateverStopsIt) {
  Start({"--axes", "XY", "--never-stops", "Y"});
  EXPECT_EQ(Ask("Y^\n"), "Y^0\n");
  Send("YV51200\nY+10\n");
  ASSERT_EQ(WaitCounter('Y', [](long long z) { return z == 10; }), 10);
  EXPECT_EQ(Ask("Y^\n"), "Y^1\n");
  Send("Y@\n");
  EXPECT_EQ(Ask("Y^\n"), "Y^1\n");
  Send("\x1b\n");
  EXPECT_EQ(Ask("Y^\n"), "Y^1\n");
  // The other axes stop as usual.
  Send("XV51200\nX+10\n");
  EXPECT_TRUE(WaitStopped('X'));
}

TEST_F(BriskctlSim, SilentCommandActsWithoutReply) {
  Start({"--silent", "Z", "--silent", "@"});
  Send("XM+2000\n");
  Send("XZ\nX@\n");
  // The first reply is the status query's: stopped, and nothing else came.
  EXPECT_EQ(Ask("X^\n"), "X^0\n");
}

TEST_F(BriskctlSim, PublishesWhereItsAxesStandWhenAFileIsNamed) {
  const std::string file = plat::JoinPath(std::filesystem::temp_directory_path().string(), "qn_brisk_positions_" + std::to_string(getpid()));
  ::setenv("QN_BRISKCTL_POSITIONS", file.c_str(), 1);
  Start({"--axes", "XY"});
  ::unsetenv("QN_BRISKCTL_POSITIONS");
  auto published = [&](const std::string& text) {
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    while (plat::GetTickCount64() < deadline) {
      auto read = plat::ReadFile(file);
      if (read && *read == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(published("X 0.0000\nY 0.0000\n"));
  // Full steps whatever the resolution, and a zeroing leaves them alone:
  // 2560 microsteps at 2^8 are 10 full steps, 8 at 2^4 are half a step.
  Send("XV51200\nX+2560\nYD4\nYV51200\nY-8\nXO\n");
  ASSERT_TRUE(WaitStopped('X'));
  EXPECT_TRUE(published("X 10.0000\nY -0.5000\n"));
  // A jog shows as it runs.
  Send("XM+51200\n");
  const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
  double x = 0.0;
  while (x < 20.0 && plat::GetTickCount64() < deadline) {
    auto read = plat::ReadFile(file);
    if (read && read->rfind("X ", 0) == 0) x = std::stod(read->substr(2));
  }
  EXPECT_GE(x, 20.0);
  Send("X@\n");
  std::remove(file.c_str());
}

TEST_F(BriskctlSim, TranscriptHoldsEveryByteReceived) {
  Start();
  const std::string bytes = std::string("\nXH0\nXK100,100\nXY25,50\r\nbad\xff line\n") + "\x1b\n" + "X^\n";
  Send(bytes);
  EXPECT_EQ(Reply(), "?\n");
  EXPECT_EQ(Reply(), "X^0\n");
  EXPECT_EQ(peer_.WaitForTranscript(bytes.size()), bytes);
}

TEST(BriskctlSimOptions, RefusesBadOptionsBeforeOpeningTheDevice) {
  const std::vector<std::vector<std::string>> cases = {
      {"--axes", "ABCDEFGHIJKLMNOPQRSTU"},  // 21 axes
      {"--axes", "XX"},
      {"--axes", "X1"},
      {"--under-travel", "1.5"},
      {"--under-travel", "half"},
      {"--silent", "ZZ"},
      {"--never-stops", "Q"},
      {"--bogus", "1"},
      {"--axes"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> argv = {plat::JoinPath(plat::ProgramFolder(), "briskctl_sim"), "--device",
                                     "/nonexistent/tty", "--transcript", "/nonexistent/transcript"};
    argv.insert(argv.end(), options.begin(), options.end());
    auto process = plat::Process::Start(argv);
    ASSERT_TRUE(process) << process.error();
    auto status = process.value().Wait(static_cast<uint32_t>(kDeadlineMs));
    ASSERT_TRUE(status) << options[0];
    EXPECT_TRUE(status.value().exited && status.value().code == 2) << options[0];
  }
}

}  // namespace
