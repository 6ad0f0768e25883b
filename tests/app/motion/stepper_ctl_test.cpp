// The built-in stepper controller against a scripted controller on a
// pseudo-terminal of our own: the bytes of each command, the microstep
// choice, the go-to passes and their exits, jogs and stops, the closed and
// the unopenable port, and two threads sharing the port. The scripted end
// records every byte and answers each command line at once with the axis
// letter, the command character and a number, as the controller does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/placement.h"
#include "common/session.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "motion/stepper_ctl.h"
#include "platform/clock.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kDeadlineMs = 60000;
constexpr int kComPort = 6;

template <class Done>
bool WaitUntil(Done done) {
  const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
  while (!done()) {
    if (plat::GetTickCount64() >= deadline) return false;
    plat::Sleep(5);
  }
  return true;
}

// The controller's end of COM<n>: a pseudo-terminal whose other end
// QN_COM<n> names. A move keeps its axis busy for `busyPolls` status
// queries; an axis marked never-stopping moves until "@" or escape.
class ScriptedStepper {
 public:
  explicit ScriptedStepper(int port) : port_(port) {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    const char* name = fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0 ? ::ptsname(fd_) : nullptr;
    if (!name) return;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
    ::setenv(("QN_COM" + std::to_string(port)).c_str(), name, 1);
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedStepper() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::unsetenv(("QN_COM" + std::to_string(port_)).c_str());
  }
  bool ok() const { return thread_.joinable(); }

  std::string Transcript() {
    std::lock_guard<std::mutex> hold(mutex_);
    return transcript_;
  }
  std::string Since(size_t mark) {
    const std::string all = Transcript();
    return mark < all.size() ? all.substr(mark) : std::string();
  }
  bool WaitFor(const std::string& text, size_t mark = 0) {
    return WaitUntil([&] { return Since(mark).find(text) != std::string::npos; });
  }
  void SetCounter(char axis, int count) {
    std::lock_guard<std::mutex> hold(mutex_);
    counters_[axis] = count;
  }
  void SetNeverStops(char axis) {
    std::lock_guard<std::mutex> hold(mutex_);
    neverStops_[axis] = true;
  }
  void SetBusyPolls(int polls) { busyPolls_.store(polls); }
  // The counters as the controller keeps them: a move adds its microsteps
  // and "O" zeroes the axis' counter (otherwise they hold what was set).
  void SetCountsMoves(bool on) { countsMoves_.store(on); }
  // What status and counter queries get: the answer (the axis letter, the
  // command and the number), the echo alone, a line that is not the answer,
  // or nothing.
  enum class Reply { kAnswer, kEchoOnly, kNotTheAnswer, kNone };
  void SetReplies(Reply form) { replies_.store(form); }
  // Answers status and counter queries this long after the command, as a
  // busy line or host would; the next one only, or every one.
  void DelayNextAnswerMs(int ms) { nextDelayMs_.store(ms); }
  void SetReplyDelayMs(int ms) { replyDelayMs_.store(ms); }

 private:
  void Run() {
    std::string line;
    while (!stop_.load()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        plat::Sleep(2);  // no program on the line yet, or between its two openings
        continue;
      }
      std::lock_guard<std::mutex> hold(mutex_);
      transcript_.append(buffer, static_cast<size_t>(n));
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\n') {
          line += buffer[i];
          continue;
        }
        Answer(line);
        line.clear();
      }
    }
  }
  // Under the lock.
  void Answer(const std::string& line) {
    if (line == "\x1b") {
      neverStops_.clear();
      busy_.clear();
      return;
    }
    if (line.size() < 2) return;
    const char axis = line[0], command = line[1];
    int number = 0;
    if (command == '+' || command == '-') {
      busy_[axis] = busyPolls_.load();
      if (countsMoves_.load()) counters_[axis] += std::atoi(line.c_str() + 1);
    } else if (command == 'O') {
      if (countsMoves_.load()) counters_[axis] = 0;
    } else if (command == '^') {
      number = neverStops_[axis] || busy_[axis] > 0 ? 1 : 0;
      if (busy_[axis] > 0) --busy_[axis];
    } else if (command == '@') {
      neverStops_[axis] = false;
      busy_[axis] = 0;
    } else if (command == 'Z') {
      number = counters_[axis];
    }
    std::string reply = std::string{axis, command} + std::to_string(number) + "\n";
    if (command == '^' || command == 'Z') {
      switch (replies_.load()) {
        case Reply::kAnswer: break;
        case Reply::kEchoOnly: reply = std::string{axis, command} + "\n"; break;
        case Reply::kNotTheAnswer: reply = "1\n"; break;
        case Reply::kNone: return;
      }
      const int late = std::max(replyDelayMs_.load(), nextDelayMs_.exchange(0));
      if (late > 0) plat::Sleep(static_cast<uint32_t>(late));
    }
    if (::write(fd_, reply.data(), reply.size()) < 0) return;  // the program has let go of the line
  }

  int port_;
  int fd_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> busyPolls_{0};
  std::atomic<bool> countsMoves_{false};
  std::atomic<Reply> replies_{Reply::kAnswer};
  std::atomic<int> replyDelayMs_{0}, nextDelayMs_{0};
  std::mutex mutex_;
  std::string transcript_;
  std::map<char, int> counters_, busy_;
  std::map<char, bool> neverStops_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Moves(const std::string& text, char axis) {
  const std::regex move(std::string(1, axis) + "[+-][0-9]+");
  std::vector<std::string> out;
  for (const std::string& l : Lines(text))
    if (std::regex_match(l, move)) out.push_back(l);
  return out;
}

std::atomic<int> gWatchdog{0};
int TestWatchdog() { return gWatchdog.load(); }

class StepperCtl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    ASSERT_TRUE(peer.ok()) << "no pseudo-terminal";
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetStageForTest();
    MotionControl_ClearAbortFlag();
    MotionControl_ClearDisplacementAbortFlag();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.motorControllerPresent = 1;
    c.controllerType = kControllerBuiltInStepper;
    c.comPort = kComPort;
    c.encoderBoardPresent = 0;
    c.axisCount = 2;
    for (int i = 0; i < 2; ++i) {
      StageAxisRecord& r = MotionControl_AxisRecord(i);
      r.name = i == 0 ? 'X' : 'Y';
      r.motorized = 1;
      r.threadsPerInch = 10.0f;
      r.motorPolarity = 1.0f;
      r.encoderPolarity = 1.0f;
      r.hasEncoder = 0;
    }
  }
  void TearDown() override {
    // A go-to a failed test left running ends before the port closes.
    MotionControl_AbortRunningMoves();
    WaitUntil([] { return MotionControl_IsMoving() == 0; });
    StepperCtl_Shutdown();
    MotionControl_SetProgramHooks(MotionControlProgramHooks{});
    gWatchdog.store(0);
    MotionControl_ClearAbortFlag();
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetStageForTest();
    plat::test::DisableResponder();
  }
  // What the program sent since `mark`, once `expected` many bytes have
  // arrived (or the deadline passed).
  std::string Await(size_t mark, const std::string& expected) {
    WaitUntil([&] { return peer.Since(mark).size() >= expected.size(); });
    return peer.Since(mark);
  }
  // A status query of axis Y as the last command: once it has arrived,
  // everything before it has; the mark after it.
  size_t Settle() {
    StepperCtl_IsAxisMoving(nullptr, 1);
    EXPECT_TRUE(WaitUntil([&] {
      const std::string all = peer.Transcript();
      return all.size() >= 3 && all.compare(all.size() - 3, 3, "Y^\n") == 0;
    }));
    return peer.Transcript().size();
  }
  // Opens the port; the mark after its set-up.
  size_t Open() {
    StepperCtl_Initialize(nullptr);
    return Settle();
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  static void GoTo(const std::array<int32_t, 20>& moveFlags, const std::array<float, 20>& targets) {
    std::array<int32_t, 20> correction;
    correction.fill(1);
    std::array<float, 20> velocities;
    velocities.fill(0.3f);
    StepperCtl_AllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
  }

  ScriptedStepper peer{kComPort};
};

TEST_F(StepperCtl, StartUpWakesTheControllerAndSetsUpEveryAxisThenSendsTheMotionSettings) {
  Open();
  // Default settings: ramps 1,1, currents 30,70, 3 rev/s (f = 600: 600 x 32
  // is the last product below 20000).
  const std::string axisX = "XH0\nXK1,1\nXY30,70\nXD5\nXV19200\nXI1920000\n";
  const std::string axisY = "YH0\nYK1,1\nYY30,70\nYD5\nYV19200\nYI1920000\n";
  EXPECT_EQ(peer.Transcript(), "\n" + axisX + axisY + "XK1,1\nYK1,1\nXY30,70\nYY30,70\n" +
                                   "XD5\nXV19200\nXI1920000\nYD5\nYV19200\nYI1920000\n" + "Y^\n");
  EXPECT_THAT(Boxes(), IsEmpty());

  // Shut-down sends nothing more; a second one is harmless.
  const size_t mark = peer.Transcript().size();
  StepperCtl_Shutdown();
  StepperCtl_Shutdown();
  EXPECT_EQ(peer.Since(mark), "");
}

TEST_F(StepperCtl, VelocityPicksTheFinestMicrostepBelowTheClockLimit) {
  struct Case {
    float velocity;
    int fine;
    const char* bytes;
  };
  const Case cases[] = {
      {0.3f, 0, "XD8\nXV15360\nXI1536000\n"},  // f = 60: 60 x 256 = 15360
      {5.0f, 0, "XD4\nXV16000\nXI1600000\n"},  // f = 1000: x 32 would be 32000
      {60.0f, 0, "XD1\nXV24000\nXI2400000\n"}, // f = 12000: even x 4 is too many
      {5.0f, 1, "XD8\nXV256000\nXI25600000\n"}, // fine: always 256
  };
  size_t mark = Open();
  for (const Case& c : cases) {
    StepperCtl_SetVelocity(nullptr, 0, c.velocity, c.fine);
    EXPECT_EQ(Await(mark, c.bytes), c.bytes) << c.velocity << " rev/s, fine " << c.fine;
    mark = peer.Transcript().size();
  }

  // The coefficient is taken as stored; a product beyond 32 bits is sent
  // at the int limit rather than wrapped.
  MotionControl_ActiveAxisSettings(0).initialVelocityPercent = 1.0e6f;
  StepperCtl_SetVelocity(nullptr, 0, 0.3f, 0);
  EXPECT_EQ(Await(mark, "XD8\nXV15360\nXI2147483647\n"), "XD8\nXV15360\nXI2147483647\n");
  mark = peer.Transcript().size();

  // The axis' velocity limit applies first.
  MotionControl_Config().axisVelocityLimitOn[1] = 1;
  MotionControl_Config().axisVelocityLimit[1] = 0.3f;
  StepperCtl_SetVelocity(nullptr, 1, 5.0f, 0);
  EXPECT_EQ(Await(mark, "YD8\nYV15360\nYI1536000\n"), "YD8\nYV15360\nYI1536000\n");
}

TEST_F(StepperCtl, CurrentsAreClampedInTheActiveSettings) {
  AxisMotionSettings& s = MotionControl_ActiveAxisSettings(0);
  s.holdCurrentPercent = 80.0f;
  s.runCurrentPercent = -5.0f;
  StepperCtl_LimitCurrents(nullptr, 0);
  EXPECT_EQ(s.holdCurrentPercent, 50.0f);
  EXPECT_EQ(s.runCurrentPercent, 0.0f);
  s.runCurrentPercent = 99.5f;
  StepperCtl_LimitCurrents(nullptr, 0);
  EXPECT_EQ(s.runCurrentPercent, 70.0f);
}

TEST_F(StepperCtl, RelativeMoveCountsMicrostepsWithTheSignAndPolarityAndSkipsWhatDoesNotFit) {
  size_t mark = Open();
  StepperCtl_SetVelocity(nullptr, 1, 0.3f, 0);  // divisor 256
  mark = peer.Transcript().size();
  // 10 threads per inch, millimetres: k / F = 78.74016 steps per unit.
  const float stepsPerUnit = static_cast<float>(10.0 * 200.0 * 39.37008 / 1000.0);
  StepperCtl_MoveRelative(nullptr, 1, 1.0f, stepsPerUnit);
  EXPECT_EQ(Await(mark, "Y-20157\n"), "Y-20157\n");
  mark = peer.Transcript().size();

  MotionControl_AxisRecord(1).motorPolarity = -1.0f;
  StepperCtl_MoveRelative(nullptr, 1, 1.0f, stepsPerUnit);
  EXPECT_EQ(Await(mark, "Y+20157\n"), "Y+20157\n");
  mark = peer.Transcript().size();

  StepperCtl_MoveRelative(nullptr, 1, 1.0e6f, stepsPerUnit);  // 2e10 microsteps
  StepperCtl_MoveRelative(nullptr, 1, NAN, stepsPerUnit);
  Settle();
  EXPECT_EQ(peer.Since(mark), "Y^\n") << "a move beyond 32 bits is not sent";
}

// The read-out shows what the step counter says: the counter is zeroed
// before the move and read once the axes have stopped; a counter that went
// the whole way confirms the target, one short of it shows where the axis
// stopped.
TEST_F(StepperCtl, GoToShowsWhereTheStepCounterSaysTheAxisWent) {
  MotionControl_StoreAxisPosition(0, 0.5f);
  const size_t mark = Open();
  peer.SetCountsMoves(true);
  std::array<int32_t, 20> moveFlags{};
  moveFlags[0] = 1;
  std::array<float, 20> targets{};
  targets[0] = 3.0f;  // 2.5 mm to go at divisor 32: 6299.2 microsteps
  targets[1] = 7.0f;  // not moved
  peer.SetBusyPolls(3);
  GoTo(moveFlags, targets);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 3.0f);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 0.0f);
  Settle();
  const std::string sent = peer.Since(mark);
  EXPECT_THAT(Moves(sent, 'X'), ElementsAre("X-6299")) << "converged after one pass";
  EXPECT_THAT(Moves(sent, 'Y'), IsEmpty());
  EXPECT_EQ(sent.rfind("XD5\nXV19200\nXI1920000\nXO\nX-6299\n", 0), 0u) << sent;
  // The idle wait polls until one whole sweep finds both axes stopped;
  // then the counter is read (the last "Y^" is the test's).
  EXPECT_NE(sent.find("X-6299\nX^\nX^\nX^\nX^\nY^\nXZ\nY^\n"), std::string::npos) << sent;
  EXPECT_THAT(Boxes(), IsEmpty());

  // A counter that says the axis went half way back is what the read-out
  // shows: 3150 of 6299 microsteps, at 2519.68 a millimetre.
  peer.SetCountsMoves(false);
  peer.SetCounter('X', 3150);
  targets[0] = 0.5f;
  GoTo(moveFlags, targets);
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 3.0 - 3150.0 / 2519.685, 1e-4);
}

// Targets the controller's count cannot hold, or no number at all, send
// nothing, are reported naming the axis, and leave the read-out alone.
TEST_F(StepperCtl, AGoToThatDoesNotFitTheCountSendsNothingAndSaysSo) {
  const size_t mark = Open();
  peer.SetCountsMoves(true);
  for (const float target : {1.0e30f, 9999999999.0f, NAN, INFINITY}) {
    SCOPED_TRACE(target);
    plat::test::Answer("messagebox", plat::kIdOk);
    std::array<int32_t, 20> moveFlags{};
    moveFlags[0] = 1;
    std::array<float, 20> targets{};
    targets[0] = target;
    GoTo(moveFlags, targets);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
  }
  Settle();
  EXPECT_THAT(Moves(peer.Since(mark), 'X'), IsEmpty());
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "Axis X: the move to 1e+30 does not fit the controller's count and is not sent.");
  EXPECT_EQ(boxes[2].text, "Axis X: the move to nan does not fit the controller's count and is not sent.");
}

TEST_F(StepperCtl, GoToOfAnAxisThatNeverArrivesEndsAfterEightPasses) {
  MotionControl_Config().encoderBoardPresent = 1;
  StageAxisRecord& x = MotionControl_AxisRecord(0);
  x.hasEncoder = 1;
  x.threadsPerInch = 3.0f;
  MotionControl_ActiveAxisSettings(0).convergenceTolerance = 1.0e-6f;
  const size_t mark = Open();
  std::array<int32_t, 20> moveFlags{};
  moveFlags[0] = 1;
  std::array<float, 20> targets{};
  targets[0] = 1.0f;  // the board's position never follows
  GoTo(moveFlags, targets);
  Settle();
  const std::vector<std::string> moves = Moves(peer.Since(mark), 'X');
  ASSERT_EQ(moves.size(), 8u);
  EXPECT_EQ(moves[0], "X-755");  // 1 mm at 3 TPI and divisor 32
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f) << "the board's axis keeps the board's position";
}

TEST_F(StepperCtl, TheFinePassSlowsOnlyASmallCorrection) {
  MotionControl_Config().encoderBoardPresent = 1;
  MotionControl_AxisRecord(0).hasEncoder = 1;
  MotionControl_ActiveAxisSettings(0).convergenceTolerance = 1.0e-6f;
  const size_t mark = Open();
  std::array<int32_t, 20> moveFlags{};
  moveFlags[0] = 1;
  std::array<float, 20> targets{};
  targets[0] = 0.01f;  // 0.01 mm: 201 microsteps at divisor 256
  GoTo(moveFlags, targets);
  Settle();
  const std::string sent = peer.Since(mark);
  // Pass 1 sets the fine velocity (0.3 rev/s); later passes keep it.
  const std::vector<std::string> lines = Lines(sent);
  int fineSets = 0;
  for (const std::string& l : lines) fineSets += l == "XV15360" ? 1 : 0;
  EXPECT_EQ(fineSets, 1) << sent;
  EXPECT_NE(sent.find("XD8\nXV15360\nXI1536000\nXO\nX-201\n"), std::string::npos) << sent;
}

TEST_F(StepperCtl, StopAllAndTheWatchdogEndTheWaitForAnAxisThatNeverStops) {
  for (const bool byWatchdog : {false, true}) {
    SCOPED_TRACE(byWatchdog ? "watchdog" : "Stop All");
    MotionControl_ClearAbortFlag();
    MotionControl_SetProgramHooks(MotionControlProgramHooks{&TestWatchdog, nullptr, nullptr});
    gWatchdog.store(0);
    peer.SetNeverStops('X');
    MotionControl_StoreAxisPosition(0, 0.0f);  // the first round left it where it stopped
    const size_t mark = Open();
    int32_t moveFlags[20] = {1};
    float targets[20] = {2.0f};
    int32_t correction[20] = {1, 1};
    float velocities[20] = {0.3f, 0.3f};
    MotionControl_StartAllAxisGoTo(nullptr, moveFlags, targets, correction, velocities);
    ASSERT_TRUE(peer.WaitFor("X-", mark));
    ASSERT_TRUE(peer.WaitFor("X^\nX^\nX^\n", mark)) << "the wait polls the moving axis";
    peer.SetCounter('X', -1000);  // where the stop leaves it: 1000 microsteps of the 5039
    if (byWatchdog) gWatchdog.store(1);
    else MotionControl_StopAllMotion(nullptr);
    ASSERT_TRUE(WaitUntil([] { return MotionControl_IsMoving() == 0; }));
    EXPECT_NEAR(MotionControl_GetAxisPosition(0), 1000.0 / 2519.685, 1e-4) << "where it stopped, not the target";
    Settle();
    const std::string sent = peer.Since(mark);
    EXPECT_EQ(Moves(sent, 'X').size(), 1u) << "no pass after the stop";
    const size_t escape = sent.find("\x1b\n");
    if (byWatchdog) {
      EXPECT_EQ(escape, std::string::npos);
    } else {
      ASSERT_NE(escape, std::string::npos);
      EXPECT_THAT(Moves(sent.substr(escape), 'X'), IsEmpty());
    }
    StepperCtl_StopAll(nullptr);  // the peer's axis stops for the next round
    StepperCtl_Shutdown();
  }
}

// The worker polls back to back, so the closing waits for the port behind
// a poll and the next poll waits behind the closing: that poll must find
// the port closed, not write to it and report the failure.
TEST_F(StepperCtl, AGoToStillPollingWhenThePortClosesEndsWithoutAnError) {
  peer.SetNeverStops('X');
  const size_t mark = Open();
  int32_t moveFlags[20] = {1};
  float targets[20] = {2.0f};
  int32_t correction[20] = {1, 1};
  float velocities[20] = {0.3f, 0.3f};
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags, targets, correction, velocities);
  ASSERT_TRUE(peer.WaitFor("X^\nX^\nX^\n", mark));
  StepperCtl_Shutdown();
  ASSERT_TRUE(WaitUntil([] { return MotionControl_IsMoving() == 0; }));
  EXPECT_THAT(Boxes(), IsEmpty());
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 2.0f) << "a closed port reads stopped";
}

TEST_F(StepperCtl, JogDirectionFollowsSignAndPolarityAndAStopReadsTheCounter) {
  MotionControl_StoreAxisPosition(0, 5.0f);
  size_t mark = Open();
  StepperCtl_SetVelocity(nullptr, 0, 0.3f, 0);
  mark = peer.Transcript().size();
  StepperCtl_StartJog(nullptr, 0, 1);
  EXPECT_EQ(Await(mark, "XO\nXM-15360\n"), "XO\nXM-15360\n");
  mark = peer.Transcript().size();

  peer.SetCounter('X', -1536);
  StepperCtl_StopAxis(nullptr, 0);
  EXPECT_EQ(Await(mark, "X@\nXZ\n"), "X@\nXZ\n");
  const double k = 10.0 * 200.0 * 39.37008;
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 5.0 + 1000.0 * -1536.0 / (256.0 * k), 1e-5);
  mark = peer.Transcript().size();

  // Outside a jog a read leaves the position alone.
  const float stopped = MotionControl_GetAxisPosition(0);
  StepperCtl_ReadPosition(nullptr, 0);
  EXPECT_EQ(Await(mark, "XZ\n"), "XZ\n");
  EXPECT_EQ(MotionControl_GetAxisPosition(0), stopped);
  mark = peer.Transcript().size();

  struct Case {
    float polarity;
    int direction;
    bool board;
    const char* bytes;
  };
  const Case cases[] = {
      {1.0f, 0, false, "XO\nXM+15360\n"},
      {-1.0f, 1, false, "XO\nXM+15360\n"},
      {-1.0f, 0, false, "XO\nXM-15360\n"},
      {1.0f, 1, true, "XO\nXM-15360\n"},  // the board counts it; the counter checks the board
  };
  for (const Case& c : cases) {
    MotionControl_AxisRecord(0).motorPolarity = c.polarity;
    MotionControl_AxisRecord(0).hasEncoder = c.board ? 1 : 0;
    MotionControl_Config().encoderBoardPresent = c.board ? 1 : 0;
    StepperCtl_StartJog(nullptr, 0, c.direction);
    EXPECT_EQ(Await(mark, c.bytes), c.bytes) << c.polarity << " " << c.direction << " " << c.board;
    mark = peer.Transcript().size();
  }
  // The stop of the board's axis reads the counter; a counter that stood
  // still says nothing about the board, which keeps the read-out.
  peer.SetCounter('X', 0);
  MotionControl_StoreAxisPosition(0, 7.0f);
  StepperCtl_StopAxis(nullptr, 0);
  EXPECT_EQ(Await(mark, "X@\nXZ\n"), "X@\nXZ\n");
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 7.0f);
  EXPECT_EQ(MotionControl_IsBoardSilent(0), 0);
  EXPECT_THAT(Boxes(), IsEmpty());
}

// A board configured but reading nothing (its count stands still while the
// controller moves the axis): a go-to says so once, naming the axis, shows
// the controller's count and sends the move once; a jog's stop finds it
// the same way.
TEST_F(StepperCtl, ABoardThatReadsNothingIsSaidAndNoMoveIsSentAgainOnItsWord) {
  MotionControl_Config().encoderBoardPresent = 1;
  MotionControl_AxisRecord(0).hasEncoder = 1;
  MotionControl_AxisRecord(1).hasEncoder = 1;
  MotionControl_ActiveAxisSettings(0).convergenceTolerance = 1.0e-6f;
  size_t mark = Open();
  peer.SetCountsMoves(true);
  plat::test::Answer("messagebox", plat::kIdOk);
  std::array<int32_t, 20> moveFlags{};
  moveFlags[0] = 1;
  std::array<float, 20> targets{};
  targets[0] = 1.0f;
  GoTo(moveFlags, targets);
  Settle();
  EXPECT_THAT(Moves(peer.Since(mark), 'X'), ElementsAre("X-2519")) << "1 mm at divisor 32, sent once";
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 1.0f) << "the counter went the whole way";
  EXPECT_EQ(MotionControl_IsBoardSilent(0), 1);
  EXPECT_EQ(MotionControl_BoardCountsAxis(0), 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Motion Control");
  EXPECT_EQ(boxes[0].text,
            "The encoder board reads nothing for axis X: the read-out shows the position the stage controller "
            "reports, and no move is corrected on the board's word.");

  // Y's jog: the stop finds the board still where it was.
  plat::test::Answer("messagebox", plat::kIdOk);
  StepperCtl_SetVelocity(nullptr, 1, 0.3f, 0);
  StepperCtl_StartJog(nullptr, 1, 0);
  peer.SetCounter('Y', 20157);
  StepperCtl_StopAxis(nullptr, 1);
  EXPECT_EQ(MotionControl_IsBoardSilent(1), 1);
  EXPECT_NEAR(std::fabs(MotionControl_GetAxisPosition(1)), 1.0, 1e-3) << "the counter's millimetre";
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].text.find("for axis Y"), std::string::npos);
}

// A controller that leaves the move's queries unanswered (silent, or
// answering something else) or never ends its move within the time-out
// is said not to answer; the read-out keeps where the axis was, the
// silence is counted, and a controller still moving is told to stop.
TEST_F(StepperCtl, AControllerThatDoesNotAnswerIsSaidSoAndTheMoveIsNotTakenAsDone) {
  using Reply = ScriptedStepper::Reply;
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "300", 1);
  struct Case {
    const char* name;
    Reply form;
    bool frozen;
    const char* text;
  };
  const Case cases[] = {
      {"silent", Reply::kNone, false, "The stage controller on COM6 does not answer."},
      {"garbage", Reply::kNotTheAnswer, false, "The stage controller on COM6 does not answer."},
      {"frozen", Reply::kAnswer, true,
       "The stage controller on COM6 does not answer: the move has not ended within its time-out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::test::DisableResponder();
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_StoreAxisPosition(0, 0.25f);
    const size_t mark = Open();
    peer.SetCountsMoves(true);
    if (c.frozen) peer.SetNeverStops('X');
    peer.SetReplies(c.form);
    plat::test::Answer("messagebox", plat::kIdOk);
    const int silences = MotionControl_ControllerSilenceCount();
    std::array<int32_t, 20> moveFlags{};
    moveFlags[0] = 1;
    std::array<float, 20> targets{};
    targets[0] = 1.0f;
    GoTo(moveFlags, targets);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.25f);
    EXPECT_EQ(MotionControl_ControllerSilenceCount(), silences + 1);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Serial Communication Error");
    const std::string sent = peer.Since(mark);
    EXPECT_EQ(Moves(sent, 'X').size(), 1u) << sent;
    EXPECT_EQ(sent.find("\x1b\n") != std::string::npos, c.frozen) << sent;
    peer.SetReplies(Reply::kAnswer);
    StepperCtl_Shutdown();
  }
  ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
}

// A jog of an axis the controller counts, with the Motion Control window
// open: its position field follows the step counter while the axis jogs,
// and shows where it stopped.
TEST_F(StepperCtl, AJoggingAxisReadOutFollowsItsCounterAndShowsWhereItStopped) {
  LoadDesktopGeometry();
  plat::WindowClass cls;
  cls.name = "StepperCtlTestMain";
  cls.proc = &plat::DefWindowProc;
  plat::RegisterClass(cls);
  plat::Window* main = plat::CreateWindowEx(0, "StepperCtlTestMain", "main", plat::kWsOverlapped, 0, 0, 400, 300,
                                            nullptr, 0, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  Session_SetMainWindow(main, nullptr);
  MotionControl_StoreAxisPosition(0, 0.0f);
  MotionControl_ToggleWindow(nullptr, nullptr);
  plat::Window* field = plat::test::Control(MotionControl_GetWindow(), kMcwPositionBase + 1);
  ASSERT_NE(field, nullptr);
  auto shows = [&](const char* text) {
    return plat::test::WaitFor([&] { return plat::test::Text(field) == text; }, kDeadlineMs, text);
  };
  EXPECT_TRUE(shows("0.0000"));

  Open();
  StepperCtl_SetVelocity(nullptr, 0, 0.3f, 0);  // divisor 256
  // 20157 microsteps at divisor 256 and 10 threads per inch: 0.99998 mm.
  StepperCtl_StartJog(nullptr, 0, 0);
  peer.SetCounter('X', 20157);
  EXPECT_TRUE(shows("1.0000")) << "while the axis jogs";
  peer.SetCounter('X', 40315);
  StepperCtl_StopAxis(nullptr, 0);
  EXPECT_TRUE(shows("2.0000")) << "where it stopped";
  peer.SetCounter('X', 60472);
  plat::test::Pump();
  EXPECT_EQ(plat::test::Text(field), "2.0000") << "a stopped axis is not read again";

  MotionControl_ShutdownWindow();
  plat::DestroyWindow(main);
  Session_SetMainWindow(nullptr, nullptr);
  plat::test::Pump();
}

// A number is read from the controller's answer only. An answer without
// digits reads 0, as the controller means it; a query left without its
// answer is asked three times and then changes nothing: the axis reads as
// stopped and keeps its position, where a 0 would put it at its jog base.
// While the controller leaves queries unanswered each is asked once, until
// an answer comes again.
TEST_F(StepperCtl, ANumberIsReadFromTheControllersAnswerOnly) {
  using Reply = ScriptedStepper::Reply;
  struct Case {
    Reply form;
    std::ptrdiff_t statusAttempts;
    float position;
  };
  const Case cases[] = {
      {Reply::kEchoOnly, 1, 2.0f},  // a counter of 0: the jog base
      {Reply::kNotTheAnswer, 3, 9.0f},
      {Reply::kNone, 3, 9.0f},
  };
  Open();
  peer.SetCounter('X', 5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    peer.SetReplies(Reply::kAnswer);
    EXPECT_EQ(StepperCtl_IsAxisMoving(nullptr, 0), 0);
    peer.SetReplies(c.form);
    MotionControl_StoreAxisPosition(0, 2.0f);
    size_t mark = peer.Transcript().size();
    EXPECT_EQ(StepperCtl_IsAxisMoving(nullptr, 0), 0);
    EXPECT_EQ(std::ranges::count(Lines(peer.Since(mark)), std::string("X^")), c.statusAttempts);

    StepperCtl_StartJog(nullptr, 0, 1);
    MotionControl_StoreAxisPosition(0, 9.0f);
    mark = peer.Transcript().size();
    StepperCtl_ReadPosition(nullptr, 0);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), c.position) << "read during the jog";
    MotionControl_StoreAxisPosition(0, 9.0f);
    StepperCtl_StopAxis(nullptr, 0);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), c.position) << "stop";
    EXPECT_EQ(std::ranges::count(Lines(peer.Since(mark)), std::string("XZ")), 2);
  }
}

// Replies later than the exchange's delay are still the controller's answer:
// a moving axis is not taken for stopped, nor does a stop put the axis back
// at its jog base. One later than the limit answers the query asked again.
TEST_F(StepperCtl, ANumberThatComesAfterTheDelayIsStillRead) {
  const double k = 10.0 * 200.0 * 39.37008;
  Open();
  peer.SetNeverStops('X');
  peer.SetCounter('X', 5120);
  StepperCtl_SetVelocity(nullptr, 0, 0.3f, 0);  // 256 microsteps a step
  struct Case {
    int everyMs, nextMs;
  };
  for (const Case c : {Case{150, 0}, Case{0, 700}}) {  // three times the delay; beyond the limit
    SCOPED_TRACE(c.everyMs + c.nextMs);
    MotionControl_StoreAxisPosition(0, 2.0f);
    peer.SetReplyDelayMs(c.everyMs);
    peer.DelayNextAnswerMs(c.nextMs);
    EXPECT_EQ(StepperCtl_IsAxisMoving(nullptr, 0), 1);
    StepperCtl_StartJog(nullptr, 0, 0);
    peer.DelayNextAnswerMs(c.nextMs);
    StepperCtl_StopAxis(nullptr, 0);
    EXPECT_NEAR(MotionControl_GetAxisPosition(0), 2.0 + 1000.0 * 5120.0 / (256.0 * k), 1e-5);
    peer.SetNeverStops('X');
  }
}

TEST_F(StepperCtl, WithoutStageHardwareNothingIsSentAndAGoToTakesItsTargetsAtOnce) {
  MotionControl_Config().hardwarePresent = 0;
  StepperCtl_Initialize(nullptr);
  StepperCtl_SetupAxis(nullptr, 0);  // still gives the steps per metre
  std::array<int32_t, 20> moveFlags{};
  moveFlags[0] = moveFlags[1] = 1;
  MotionControl_AxisRecord(1).motorized = 0;
  std::array<float, 20> targets{};
  targets[0] = 4.0f;
  targets[1] = 6.0f;
  GoTo(moveFlags, targets);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 0.0f) << "an axis without a motor does not move";
  EXPECT_EQ(StepperCtl_IsAxisMoving(nullptr, 0), 0);
  StepperCtl_WaitAllIdle(nullptr);

  // A jog and its stop: the position becomes the jog base.
  StepperCtl_StartJog(nullptr, 0, 1);
  MotionControl_StoreAxisPosition(0, 9.0f);
  StepperCtl_ReadPosition(nullptr, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
  MotionControl_StoreAxisPosition(0, 9.0f);
  StepperCtl_StopAll(nullptr);  // leaves the jogging flag as it is
  StepperCtl_ReadPosition(nullptr, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
  MotionControl_StoreAxisPosition(0, 9.0f);
  StepperCtl_StopAxis(nullptr, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
  MotionControl_StoreAxisPosition(0, 9.0f);
  StepperCtl_ReadPosition(nullptr, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 9.0f) << "no longer jogging";

  StepperCtl_SetVelocity(nullptr, 0, 1.0f, 0);
  StepperCtl_Displace(nullptr, 0, 1.0f, 1.0f, targets.data());
  EXPECT_EQ(peer.Transcript(), "");
  EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(StepperCtl, AnUnopenablePortIsReportedAndEveryOperationStaysSilent) {
  MotionControl_Config().comPort = 7;
  ::setenv("QN_COM7", "/nonexistent/qn-stepper-tty", 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  StepperCtl_Initialize(nullptr);
  ::unsetenv("QN_COM7");
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error initializing COM7");
  EXPECT_EQ(boxes[0].caption, "Serial Communication Error");
  StepperCtl_SetVelocity(nullptr, 0, 1.0f, 0);
  StepperCtl_StartJog(nullptr, 0, 1);
  StepperCtl_StopAll(nullptr);
  EXPECT_EQ(StepperCtl_IsAxisMoving(nullptr, 0), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(StepperCtl, TwoThreadsNeverInterleaveTheirCommands) {
  MotionControl_Config().encoderBoardPresent = 1;
  MotionControl_AxisRecord(0).hasEncoder = 1;
  MotionControl_ActiveAxisSettings(0).convergenceTolerance = 1.0e-6f;
  const size_t mark = Open();
  peer.SetBusyPolls(2);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::array<int32_t, 20> moveFlags{};
    moveFlags[0] = 1;
    std::array<float, 20> targets{};
    targets[0] = 1.0f;
    GoTo(moveFlags, targets);
    done.store(true);
  });
  int queries = 0;
  while (!done.load()) {
    StepperCtl_IsAxisMoving(nullptr, 1);
    StepperCtl_ReadPosition(nullptr, 1);
    ++queries;
  }
  worker.join();
  EXPECT_GT(queries, 0);
  Settle();
  const std::regex command("[XY](H0|K-?[0-9]+,-?[0-9]+|Y[0-9]+,[0-9]+|[DVI]-?[0-9]+|[+-][0-9]+|\\^|O|M[+-][0-9]+|@|Z)");
  const std::string sent = peer.Since(mark);
  for (const std::string& l : Lines(sent)) EXPECT_TRUE(std::regex_match(l, command)) << "torn line: " << l;
  EXPECT_EQ(Moves(sent, 'X').size(), 8u);
}

}  // namespace
}  // namespace app
