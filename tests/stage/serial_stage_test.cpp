// The template-driven plug-in against the controller simulator's template
// dialect: bytes as the controller receives them, replies, the
// configuration file's errors, and failures of the port.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "stage/serial/seams.h"
#include "stage/serial_stage.h"
#include "stage_test_support.h"
#include "support/stage_peer.h"

namespace {

constexpr int kPort = 4;

// The simulator's template dialect; two axes X and Y. Counts equal motor
// steps: 10 threads per inch and 200 steps per revolution give 2000 steps
// per inch, so the encoder resolution is 0.0254 / 2000 m.
std::vector<std::string> DialectConfig(const std::vector<std::string>& gotoLines = {"MOVE $=# $=#"}) {
  std::vector<std::string> lines = {"1.3", "9600", "2", "8", "0", "$", "#", "I", "\\r\\n",
                                    "1", "INIT", "1", "BYE", "X", "Y", "JOG $+#", "JOG $-#",
                                    std::to_string(gotoLines.size())};
  lines.insert(lines.end(), gotoLines.begin(), gotoLines.end());
  lines.insert(lines.end(), {"200", "V$=#", "1000", "5", "0.1", "5", "0.1",
                             "AC$=#", "100", "50", "0", "50", "0",
                             "DC$=#", "100", "50", "0", "50", "0",
                             "STOP $", "STOP", "POS $", "$=#", "SET $=#", "STAT $", "READY",
                             "1", "U1", "1", "U2"});
  return lines;
}

constexpr double kResolution = 0.0254 / 2000;

std::vector<StageAxisRecord> DialectAxes() {
  auto axes = stagetest::Axes();
  for (auto& a : axes) a.encoderResolution = kResolution;
  return axes;
}

class SerialStage : public ::testing::Test {
 protected:
  void SetUp() override { stagetest::EnsureImageLibrary(); }
  void TearDown() override {
    SerialStageCtlShutdown(nullptr);
    SerialStageCtlSeam_SetTransaction(nullptr);
  }

  // Starts the simulator and initialises the plug-in on it.
  void Start(const std::vector<std::string>& config, std::vector<std::string> simOptions = {}, int axisCount = 2) {
    folder_.Write("SerialStageCtl.cfg", stagetest::Lines(config));
    simOptions.insert(simOptions.begin(), {"--dialect", "template", "--move-ms", "150", "--axes", "XYZ"});
    const std::string failure = peer_.Start(kPort, simOptions);
    ASSERT_EQ(failure, "");
    axes_ = DialectAxes();
    ASSERT_EQ(SerialStageCtlInitialize(nullptr, 1, kPort, axisCount, axes_.data(), nullptr, nullptr), 0);
  }

  // Sends by an operation and returns what the controller received.
  template <class Call>
  std::string Sent(Call call) {
    const size_t mark = peer_.Transcript().size();
    call();
    return peer_.TranscriptSince(mark);
  }

  stagetest::Boxes boxes_;
  stagetest::WorkingFolder folder_;
  qntest::StagePeer peer_;
  std::vector<StageAxisRecord> axes_;
};

TEST_F(SerialStage, StartupVelocityClampAndStops) {
  Start(DialectConfig());
  EXPECT_EQ(peer_.Transcript(), "INIT\r\n");
  EXPECT_EQ(Sent([] { EXPECT_EQ(SerialStageCtlSetSingleAxisVelocity(nullptr, 0, 1.5f), 0); }), "VX=1500\r\n");
  EXPECT_EQ(Sent([] { SerialStageCtlSetSingleAxisVelocity(nullptr, 0, 9); }), "VX=5000\r\n");
  EXPECT_EQ(Sent([] { SerialStageCtlSetSingleAxisVelocity(nullptr, 1, 0.01f); }), "VY=100\r\n");
  // Jogs carry the last velocity value; polarity -1 swaps the templates.
  EXPECT_EQ(Sent([] { SerialStageCtlStartSingleAxisContinuousMotion(nullptr, 0, 1); }), "JOG X+100\r\n");
  axes_[0].motorPolarity = -1;  // the copy taken at Initialize is what counts
  EXPECT_EQ(Sent([] { SerialStageCtlStartSingleAxisContinuousMotion(nullptr, 0, 0); }), "JOG X-100\r\n");
  EXPECT_EQ(Sent([] { SerialStageCtlSingleAxisStop(nullptr, 1); }), "STOP Y\r\n");
  // Stop-all's template has no axis: sent once, then idle polling per axis.
  EXPECT_EQ(Sent([] { EXPECT_EQ(SerialStageCtlStopAllMotionImmediately(nullptr), 0); }),
            "STOP\r\nSTAT X\r\nSTAT Y\r\n");
  // Ramps are clamped into the caller's arrays; a repeat of the command
  // just sent is skipped.
  float acc[20] = {60, 60}, dec[20] = {1, 2};
  EXPECT_EQ(Sent([&] { SerialStageCtlSetAccelerationDeceleration(nullptr, acc, dec); }),
            "ACX=5000\r\nACY=5000\r\nDCX=100\r\nDCY=200\r\n");
  EXPECT_FLOAT_EQ(acc[0], 50);
  EXPECT_EQ(Sent([] { SerialStageCtlUserDefinedProc2(nullptr); }), "U2\r\n");
  EXPECT_TRUE(boxes_.Since(0).empty());
  EXPECT_EQ(Sent([] { EXPECT_EQ(SerialStageCtlShutdown(nullptr), 0); }), "BYE\r\n");
}

TEST_F(SerialStage, StopAllWithThreeAxesSendsTheSharedCommandOnce) {
  auto config = DialectConfig({"MOVE $=# $=# $=#"});
  config.insert(config.begin() + 15, "Z");  // a third axis name
  config[7] = "I";
  // Each ramp has one limit pair per axis: add Z's.
  for (const char* ramp : {"V$=#", "AC$=#", "DC$=#"}) {
    auto it = std::find(config.begin(), config.end(), ramp);
    config.insert(it + 2, {"5", "0"});
  }
  Start(config, {}, 3);
  EXPECT_EQ(Sent([] { SerialStageCtlStopAllMotionImmediately(nullptr); }), "STOP\r\nSTAT X\r\nSTAT Y\r\nSTAT Z\r\n");
}

TEST_F(SerialStage, GoToSendsStepsAndReadsReplies) {
  Start(DialectConfig());
  const int32_t move[20] = {1, 1}, correct[20] = {0, 0};
  const float targets[20] = {1.0f, 2.0f}, velocities[20] = {1, 1};
  const std::string sent = Sent([&] {
    EXPECT_EQ(SerialStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 2, 0, nullptr, nullptr), 0);
  });
  EXPECT_NE(sent.find("MOVE X=78 Y=157\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("MOVE"), sent.rfind("MOVE"));  // no correction asked for

  // Reads: counts x resolution x polarity x unit factor; the value the
  // caller holds goes into the read command's number.
  float x = 0, y = 0;
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 99, &x), 0);  // unit 99: metres
  EXPECT_NEAR(x, 78 * kResolution, 1e-9);
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 1, 2, &y), 0);
  EXPECT_NEAR(y, 157 * kResolution * 1000, 1e-5);

  // Setting an encoder writes counts; an axis without encoder is skipped.
  EXPECT_EQ(Sent([] { SerialStageCtlSetEncoderSingleAxisPosition(nullptr, 0, 2, 1.0f); }), "SET X=78\r\n");
  EXPECT_EQ(Sent([] { SerialStageCtlZeroOutEncoderSingleAxis(nullptr, 1); }), "SET Y=0\r\n");
}

TEST_F(SerialStage, TwoGoToLinesCarryTheirOwnAxesSteps) {
  Start(DialectConfig({"AX=#", "AY=#"}));
  const int32_t move[20] = {1, 1}, correct[20] = {0, 0};
  const float targets[20] = {0.5f, 0.25f}, velocities[20] = {1, 1};
  const std::string sent = Sent([&] {
    SerialStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 1, 0, 0, nullptr, nullptr);
  });
  EXPECT_NE(sent.find("AX=1000\r\nAY=500\r\n"), std::string::npos) << sent;
}

TEST_F(SerialStage, UnderTravelGetsACorrectingMove) {
  Start(DialectConfig(), {"--under-travel", "0.9"});
  const int32_t move[20] = {1, 0}, correct[20] = {1, 0};
  const float targets[20] = {1.0f, 0}, velocities[20] = {1, 1};  // 1 inch: 2000 steps
  const std::string sent = Sent([&] {
    EXPECT_EQ(SerialStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 0, 0, nullptr, nullptr), 0);
  });
  EXPECT_NE(sent.find("MOVE X=2000 Y=0\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("MOVE X=200 Y=0\r\n"), std::string::npos) << sent;
  float x = 0;
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 0, &x), 0);
  EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(SerialStage, ExternalReaderIsAskedInsteadOfTheEncoder) {
  Start(DialectConfig());
  static std::atomic<int> calls{0};
  static float external[20] = {0.25f, 0};
  calls = 0;
  const int32_t move[20] = {1, 0}, correct[20] = {0, 0};
  const float targets[20] = {1.0f, 0}, velocities[20] = {1, 1};
  const std::string sent = Sent([&] {
    SerialStageCtlAllAxisGoTo(nullptr, move, targets, correct, velocities, 0, 0, 1, external,
                              [](int32_t axis, int32_t flag) {
                                EXPECT_EQ(axis, 0);
                                EXPECT_EQ(flag, 0);
                                ++calls;
                              });
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sent.find("POS"), std::string::npos);
  EXPECT_NE(sent.find("MOVE X=1500 Y=0\r\n"), std::string::npos) << sent;
}

TEST_F(SerialStage, AxisWithoutEncoderOrOutOfRangeSendsNothing) {
  Start(DialectConfig());
  axes_[1].hasEncoder = 0;
  SerialStageCtlShutdown(nullptr);
  ASSERT_EQ(SerialStageCtlInitialize(nullptr, 1, kPort, 2, axes_.data(), nullptr, nullptr), 0);
  float value = 42;
  EXPECT_EQ(Sent([&] { EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 1, 2, &value), 0); }), "");
  EXPECT_EQ(value, 42);
  EXPECT_EQ(Sent([&] { EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 2, 2, &value), 1); }), "");
  EXPECT_EQ(Sent([&] { EXPECT_EQ(SerialStageCtlSingleAxisStop(nullptr, -1), 1); }), "");
  EXPECT_TRUE(boxes_.Since(0).empty());
}

// Replies scripted through the transaction seam.
std::atomic<int> g_failuresLeft{0};
std::atomic<int> g_transactions{0};
std::string g_reply;

int ScriptedTransaction(void*, const char*, char* reply, int capacity, int) {
  ++g_transactions;
  if (g_failuresLeft > 0) {
    --g_failuresLeft;
    return 2208;
  }
  std::snprintf(reply, static_cast<size_t>(capacity), "%s", g_reply.c_str());
  return 0;
}

TEST_F(SerialStage, RepliesWithoutANumberAndFailedReads) {
  Start(DialectConfig());
  SerialStageCtlSeam_SetTransaction(ScriptedTransaction);
  float value = 3;
  // A reply that departs from the template: one retry, then 7; value kept.
  g_reply = "X:5";
  g_transactions = 0;
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 7);
  EXPECT_EQ(g_transactions, 2);
  EXPECT_EQ(value, 3);

  // Failed transactions return their status at once: six stay quiet, the
  // seventh and eighth show the message; a good read resets the count.
  g_reply = "X=10";
  const size_t mark = boxes_.Mark();
  auto failedReads = [&](int n) {
    g_failuresLeft = n;
    for (int i = 0; i < n; ++i) EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 2208);
  };
  failedReads(6);
  EXPECT_TRUE(boxes_.Since(mark).empty());
  failedReads(2);
  EXPECT_EQ(boxes_.TextsSince(mark), (std::vector<std::string>(2, "Error sending Comm Port read axis encoder command string")));
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 0);
  EXPECT_NEAR(value, 10 * kResolution * 1000, 1e-6);
  const size_t after = boxes_.Mark();
  failedReads(6);
  EXPECT_TRUE(boxes_.Since(after).empty());

  // A command that cannot be sent shows its message and returns the status.
  g_failuresLeft = 1;
  EXPECT_EQ(SerialStageCtlSetSingleAxisVelocity(nullptr, 0, 1), 2208);
  EXPECT_EQ(boxes_.TextsSince(after).back(), "Error sending Comm Port velocity command string");
}

TEST_F(SerialStage, IdleWaitEndsAtItsLimit) {
  Start(DialectConfig());
  SerialStageCtlSeam_SetTransaction(ScriptedTransaction);
  g_reply = "X BUSY";
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "400", 1);
  const size_t mark = boxes_.Mark();
  EXPECT_EQ(SerialStageCtlStopAllMotionImmediately(nullptr), 9);
  ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
  ASSERT_EQ(boxes_.Since(mark).size(), 1u);
  EXPECT_EQ(boxes_.Since(mark)[0].caption, "Quarnel(r) SerialStageCtl Library");
}

TEST_F(SerialStage, CutLinkReadsFailQuietlySixTimes) {
  Start(DialectConfig());
  peer_.CutLink();
  const size_t mark = boxes_.Mark();
  float value = 1;
  for (int i = 0; i < 8; ++i) EXPECT_NE(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 0);
  EXPECT_EQ(boxes_.TextsSince(mark), (std::vector<std::string>(2, "Error sending Comm Port read axis encoder command string")));
  EXPECT_EQ(value, 1);
}

TEST(SerialStageStartup, ConfigurationAndPortErrors) {
  stagetest::EnsureImageLibrary();
  stagetest::Boxes boxes;
  stagetest::WorkingFolder folder;
  auto axes = DialectAxes();
  struct Case { std::string file; int status; std::string text; };
  std::vector<std::string> short9 = DialectConfig();
  short9.resize(9);
  const Case cases[] = {
      {"", 4, "Error reading configuration file \"SerialStageCtl.cfg\""},
      {stagetest::Lines(short9), 2, "Error reading configuration file \"SerialStageCtl.cfg\" line # 10"},
      {stagetest::Lines(DialectConfig()), 5, "Error initializing COMM port"},
  };
  ::setenv("QN_COM6", "/nonexistent/tty", 1);
  for (const Case& c : cases) {
    if (c.file.empty()) folder.Remove("SerialStageCtl.cfg"); else folder.Write("SerialStageCtl.cfg", c.file);
    const size_t mark = boxes.Mark();
    EXPECT_EQ(SerialStageCtlInitialize(nullptr, 1, 6, 2, axes.data(), nullptr, nullptr), c.status) << c.text;
    const auto shown = boxes.Since(mark);
    ASSERT_EQ(shown.size(), 1u) << c.text;
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, "Quarnel(r) SerialStageCtl Library");
  }
  ::unsetenv("QN_COM6");
  // Uninitialised: nothing happens and 0 comes back.
  float value = 5;
  EXPECT_EQ(SerialStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(SerialStageCtlShutdown(nullptr), 0);
}

}  // namespace
