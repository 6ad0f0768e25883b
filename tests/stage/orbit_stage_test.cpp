// The orbit plug-in against the controller simulator speaking the orbit
// command set. The controller reset at Initialize waits 2 s, so one
// initialised plug-in serves a whole suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/crash_stop.h"
#include "platform/testdriver.h"
#include "stage/orbit_stage.h"
#include "stage_test_support.h"
#include "support/stage_peer.h"

namespace {

class OrbitStage : public ::testing::Test {
 protected:
  // Port 9 is no port of the controller: it opens COM1.
  static void StartSuite(const std::vector<std::string>& simOptions, const std::string& script = "") {
    boxes_ = std::make_unique<stagetest::Boxes>();
    peer_ = std::make_unique<qntest::StagePeer>();
    std::vector<std::string> options = {"--dialect", "orbit", "--axes", "XYZ"};
    if (!script.empty()) options.insert(options.end(), {"--script", peer_->ScriptFile(script)});
    options.insert(options.end(), simOptions.begin(), simOptions.end());
    ASSERT_EQ(peer_->Start(1, options), "");
    axes_ = stagetest::Axes();
    ASSERT_EQ(OrbitStageCtlInitialize(nullptr, 1, 9, 3, axes_.data()), 0);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(OrbitStageCtlShutdown(nullptr), 0);
    EXPECT_EQ(OrbitStageCtlShutdown(nullptr), 1);
    peer_.reset();
    boxes_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(peer_);
    // The plug-in reads the records through the pointer it was given: change them in place.
    const auto fresh = stagetest::Axes();
    std::copy(fresh.begin(), fresh.end(), axes_.begin());
    mark_ = boxes_->Mark();
  }

  template <class Call>
  static std::string Sent(Call call) {
    const size_t mark = peer_->Transcript().size();
    call();
    return peer_->TranscriptSince(mark);
  }
  std::vector<std::string> Shown() const { return boxes_->TextsSince(mark_); }

  static std::unique_ptr<stagetest::Boxes> boxes_;
  static std::unique_ptr<qntest::StagePeer> peer_;
  static std::vector<StageAxisRecord> axes_;
  size_t mark_ = 0;
};
std::unique_ptr<stagetest::Boxes> OrbitStage::boxes_;
std::unique_ptr<qntest::StagePeer> OrbitStage::peer_;
std::vector<StageAxisRecord> OrbitStage::axes_;

class OrbitStageDevice : public OrbitStage {
 protected:
  static void SetUpTestSuite() { StartSuite({"--move-ms", "1200"}); }
};

TEST_F(OrbitStageDevice, InitializeResetsTheController) {
  EXPECT_EQ(peer_->Transcript().substr(0, 8), "REMRES \r");
  EXPECT_EQ(OrbitStageCtlInitialize(nullptr, 1, 9, 3, axes_.data()), 0);  // a second call does nothing
  EXPECT_EQ(OrbitStageCtlSetTrackballAsJoystickFlag(), 0);
}

TEST_F(OrbitStageDevice, SpeedsJogsAndStops) {
  EXPECT_EQ(Sent([] { EXPECT_EQ(OrbitStageCtlSetSingleAxisVelocity(nullptr, 0, 60), 0); }), "SPEED X=500000\r");
  EXPECT_EQ(Sent([] { OrbitStageCtlSetSingleAxisVelocity(nullptr, 0, 0.00001f); }), "SPEED X=0\r");
  // The third record names axis index 2.
  EXPECT_EQ(Sent([] { OrbitStageCtlSetSingleAxisVelocity(nullptr, 2, 5); }), "SPEED Z=50000\r");
  EXPECT_EQ(Sent([] { OrbitStageCtlSetSingleAxisVelocity(nullptr, 0, 5); }), "SPEED X=50000\r");
  EXPECT_EQ(Sent([] { EXPECT_EQ(OrbitStageCtlStartSingleAxisContinuousMotion(nullptr, 0, 1), 0); }),
            "SPIN X=50000 \r");
  EXPECT_EQ(Sent([] { OrbitStageCtlStartSingleAxisContinuousMotion(nullptr, 0, 0); }), "SPIN X=-50000 \r");
  EXPECT_EQ(Sent([] { EXPECT_EQ(OrbitStageCtlSingleAxisStop(nullptr, 0), 0); }), "HALT \rSPIN X=0 \r");
  EXPECT_EQ(Sent([] { EXPECT_EQ(OrbitStageCtlStopAllMotionImmediately(nullptr), 0); }),
            "HALT \rSPIN X=0 Y=0 Z=0 \r");
  EXPECT_EQ(Sent([] { EXPECT_EQ(OrbitStageCtlSingleAxisStop(nullptr, 3), 1); }), "HALT \r");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid axis number specified."});
}

TEST_F(OrbitStageDevice, GoToPollsStatusThenReadsEveryAxis) {
  const int32_t move[20] = {1, 1, 0}, correct[20] = {};
  const float targets[20] = {0.001f, 0.002f, 0}, velocities[20] = {5, 5, 5};  // inches: 100 and 200 counts
  const std::string tail = "WHERE X \rWHERE Y \rWHERE Z \r";
  const size_t mark = peer_->Transcript().size();
  EXPECT_EQ(OrbitStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 0), 0);
  // The device reads each reply after a fixed wait and goes on without one
  // that comes late.
  const std::string sent = peer_->WaitForTranscriptEnding(mark, tail);
  const std::string move_ = "MOVE  X=100 Y=200 \r";
  ASSERT_EQ(sent.substr(0, 45), "SPEED X=50000\rSPEED Y=50000\rSPEED Z=50000\r" + move_.substr(0, 3));
  const size_t at = sent.find(move_);
  ASSERT_NE(at, std::string::npos) << sent;
  ASSERT_GE(sent.size(), tail.size());
  EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
  const std::string polls = sent.substr(at + move_.size(), sent.size() - tail.size() - at - move_.size());
  EXPECT_GE(polls.size() / 8, 2u) << polls;  // at least one busy answer before "N"
  EXPECT_EQ(polls.find_first_not_of("STAUS \r"), std::string::npos) << polls;

  // The counts read at the end are the base of a relative move: 20 threads
  // per inch, motor polarity -1, +0.5 inch from 1000 counts is -99000.
  EXPECT_EQ(Sent([] { OrbitStageCtlSetEncoderSingleAxisPosition(nullptr, 0, 2, 0.1f); }), "HERE X=1000 \r");
  axes_[0].threadsPerInch = 20;
  axes_[0].motorPolarity = -1;
  const int32_t moveX[20] = {1, 0, 0};
  const float half[20] = {0.5f};
  const std::string relative = Sent([&] { OrbitStageCtlAllAxisGoTo(nullptr, moveX, half, correct, velocities, 1, 0); });
  EXPECT_NE(relative.find("MOVE  X=4294868296 \r"), std::string::npos) << relative;
  OrbitStageCtlZeroOutEncoderSingleAxis(nullptr, 0);
}

// A homing's move of metres beyond the controller's 32-bit counts goes to
// the end of the range on its own side: the most negative count is written
// 2147483648, the most positive 2147483647, and a relative move from a
// base of the same sign stays there instead of wrapping to the other side.
TEST_F(OrbitStageDevice, FarMovesStopAtTheEndOfTheCountsOnTheirOwnSide) {
  const int32_t moveX[20] = {1, 0, 0}, correct[20] = {};
  const float velocities[20] = {5, 5, 5};
  axes_[0].threadsPerInch = 100000;
  struct Case {
    const char* what;
    float target;  // inches
    int relative;
    float base;    // inches, set on the encoder first
    const char* sent;
  };
  const Case cases[] = {
      {"far down", -2000.0f, 0, 0.0f, "MOVE  X=2147483648 \r"},
      {"far up", 2000.0f, 0, 0.0f, "MOVE  X=2147483647 \r"},
      {"far down from below zero", -2000.0f, 1, -0.1f, "MOVE  X=2147483648 \r"},
      {"far up from above zero", 2000.0f, 1, 0.1f, "MOVE  X=2147483647 \r"},
      {"a near move from below zero", 0.00001f, 1, -0.1f, "MOVE  X=4294877296 \r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 1e-6 inch per count on the encoder: the base is c.base x 1e6 counts.
    axes_[0].encoderResolution = 1e-6f * 0.0254f;
    ASSERT_EQ(OrbitStageCtlSetEncoderSingleAxisPosition(nullptr, 0, 0, c.base), 0);
    const float targets[20] = {c.target};
    const std::string sent =
        Sent([&] { OrbitStageCtlAllAxisGoTo(nullptr, moveX, targets, correct, velocities, c.relative, 0); });
    EXPECT_NE(sent.find(c.sent), std::string::npos) << sent;
  }
  OrbitStageCtlZeroOutEncoderSingleAxis(nullptr, 0);
}

TEST_F(OrbitStageDevice, EncoderReadsConvertCounts) {
  ASSERT_EQ(OrbitStageCtlSetEncoderSingleAxisPosition(nullptr, 2, 2, 1.2345f), 0);  // 12345 counts on Z
  axes_[2].encoderPolarity = -1;
  float z = 0;
  EXPECT_EQ(Sent([&] { EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 2, 2, &z), 0); }), "WHERE Z \r");
  EXPECT_NEAR(z, -1.2345, 1e-6);
  float metres = 0;
  EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 2, 4, &metres), 0);  // pixel code: metres
  EXPECT_NEAR(metres, -0.0012345, 1e-9);
  axes_[1].hasEncoder = 0;
  float kept = 7;
  EXPECT_EQ(Sent([&] { EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 1, 2, &kept), 0); }), "");
  EXPECT_EQ(kept, 7);
  OrbitStageCtlZeroOutEncoderSingleAxis(nullptr, 2);
  EXPECT_TRUE(Shown().empty());
}

// A move of 5 s: a stop asked during its first STATUS poll lands well before
// its end, however late a loaded machine runs the test.
class OrbitStageLongMove : public OrbitStage {
 protected:
  static void SetUpTestSuite() { StartSuite({"--move-ms", "5000"}); }
};

TEST_F(OrbitStageLongMove, StopFromAnotherThreadLandsBetweenStatusPolls) {
  const int32_t move[20] = {1, 0, 0}, correct[20] = {};
  const float targets[20] = {0.05f}, velocities[20] = {5, 5, 5};
  const size_t mark = peer_->Transcript().size();
  int status = -1;
  std::thread worker([&] { status = OrbitStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 0); });
  // Inside the STATUS polling: the stop waits for the poll under way. The
  // move is long enough that a loaded machine's delays still leave it
  // short of its end.
  EXPECT_TRUE(plat::test::WaitFor([&] { return peer_->TranscriptSince(mark).find("STATUS \r") != std::string::npos; },
                                  10000, "a STATUS poll"));
  EXPECT_EQ(OrbitStageCtlStopAllMotionImmediately(nullptr), 0);
  worker.join();
  EXPECT_EQ(status, 0);
  const std::string sent = peer_->TranscriptSince(mark);
  const size_t halt = sent.find("HALT \r");
  ASSERT_NE(halt, std::string::npos) << sent;
  EXPECT_EQ(sent.rfind("STATUS \r", halt) + 8, halt) << sent;  // right after a whole poll
  EXPECT_NE(sent.find("SPIN X=0 Y=0 Z=0 \r", halt), std::string::npos) << sent;
  EXPECT_NE(sent.find("WHERE X \r", halt), std::string::npos) << sent;
  // The axis stopped short of the 5000 counts it was sent to.
  float x = 0;
  EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 0, 99, &x), 0);
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 5000 * 1e-7 * 0.95);
  OrbitStageCtlZeroOutEncoderSingleAxis(nullptr, 0);
}

class OrbitStageRefusing : public OrbitStage {
 protected:
  static void SetUpTestSuite() { StartSuite({}, "refuse HERE\nerror WHERE\nsilent STATUS\n"); }
};

TEST_F(OrbitStageRefusing, RefusalsAndErrorRepliesFail) {
  EXPECT_EQ(OrbitStageCtlSetEncoderSingleAxisPosition(nullptr, 0, 2, 1), 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"An error occurred receiving a reply from the controller."});
  float value = 3;
  EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 1);
  EXPECT_EQ(value, 3);
}

TEST_F(OrbitStageRefusing, StatusPollingEndsAtTheWaitLimit) {
  const int32_t move[20] = {0, 0, 0}, correct[20] = {};
  const float targets[20] = {}, velocities[20] = {};
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "1200", 1);
  const int status = OrbitStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 0);
  ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"The controller did not report the end of motion in time."});
}

TEST(OrbitStageStartup, RefusalsBeforeTheController) {
  stagetest::Boxes boxes;
  auto axes = stagetest::Axes();
  float value = 1;
  const int32_t flags[20] = {};
  const float values[20] = {};
  // Before Initialize every operation returns 1.
  EXPECT_EQ(OrbitStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 1);
  EXPECT_EQ(OrbitStageCtlSetSingleAxisVelocity(nullptr, 0, 1), 1);
  EXPECT_EQ(OrbitStageCtlAllAxisGoTo(nullptr, flags, values, flags, values, 0, 2), 1);
  EXPECT_EQ(OrbitStageCtlStopAllMotionImmediately(nullptr), 1);
  EXPECT_EQ(OrbitStageCtlShutdown(nullptr), 1);
  EXPECT_TRUE(boxes.Since(0).empty());

  EXPECT_EQ(OrbitStageCtlInitialize(nullptr, 0, 1, 2, axes.data()), 1);
  ::setenv("QN_COM1", "/nonexistent/tty", 1);
  EXPECT_EQ(OrbitStageCtlInitialize(nullptr, 1, 0, 2, axes.data()), 1);  // port 0 opens COM1
  ::unsetenv("QN_COM1");
  const auto shown = boxes.Since(0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "No motion control hardware is present.");
  EXPECT_EQ(shown[0].caption, "Error!");
  EXPECT_EQ(shown[1].text, "Error initializing COM1");
  EXPECT_EQ(shown[1].caption, "Serial Communication Error");
  EXPECT_EQ(shown[2].text, "Error initializing COM port.");
}

// A crash with the controller open halts it: a child initialises the
// plug-in in a program with the crash handlers, starts a jog and dies of a
// segmentation fault; the controller's last command is HALT.
TEST(OrbitStageCrash, ACrashHaltsTheController) {
  qntest::StagePeer peer;
  ASSERT_EQ(peer.Start(2, {"--dialect", "orbit", "--axes", "XYZ", "--move-ms", "60000"}), "");
  const pid_t child = ::fork();
  if (child == 0) {
    if (!plat::EnableStopOnCrash()) ::_exit(90);
    std::vector<StageAxisRecord> axes = stagetest::Axes();
    if (OrbitStageCtlInitialize(nullptr, 1, 2, 3, axes.data()) != 0) ::_exit(91);
    if (OrbitStageCtlStartSingleAxisContinuousMotion(nullptr, 0, 1) != 0) ::_exit(91);
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 90 || WEXITSTATUS(status) == 91 || WEXITSTATUS(status) == 0))
      << "the child ended before its crash, status " << status;
  const uint64_t deadline = plat::GetTickCount64() + 60000;
  std::string sent;
  while (!(sent = peer.Transcript()).ends_with("HALT \r") && plat::GetTickCount64() < deadline) plat::Sleep(10);
  EXPECT_TRUE(sent.ends_with("HALT \r")) << sent;
}

}  // namespace
