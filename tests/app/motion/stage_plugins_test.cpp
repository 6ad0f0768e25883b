// The controller types without a driver of the program's own: the orbit
// plug-in (type 1) against the controller simulator speaking its command
// set, the serial plug-in (type 3) against its template dialect with the
// encoder board's readout, and the Galil type (2), which moves nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "readout_fixture.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "support/stage_peer.h"

namespace app {
namespace motiontest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kComPort = 3;
constexpr int kDeadlineMs = 60000;

// Positions in millimetres; the encoder board is there for the test that
// turns it on.
class StagePlugIns : public EncoderReadout {
 protected:
  void SetUp() override {
    EncoderReadout::SetUp();
    if (HasFatalFailure()) return;
    MotionControlConfig& c = MotionControl_Config();
    c.comPort = kComPort;
    c.encoderBoardPresent = 0;
    for (int axis = 0; axis < 3; ++axis) MotionControl_AxisRecord(axis).encoderResolution = 1e-7;
    MotionControl_ClearAbortFlag();
  }
  void TearDown() override {
    if (initialised) MotionControl_ShutdownController(nullptr);
    if (!previousFolder.empty()) fs::current_path(previousFolder);
    EncoderReadout::TearDown();
  }

  // As start-up does: the poll's need first, then the controller.
  void Initialise() {
    MotionControl_InitPositionPolling();
    MotionControl_InitializeController(nullptr);
    initialised = true;
  }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }

  // Starts the go-to worker and waits for its end.
  static void GoTo(const std::array<int32_t, 20>& moveFlags, const std::array<float, 20>& targets,
                   std::array<float, 20> velocities) {
    const std::array<int32_t, 20> correctionFlags{};
    MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correctionFlags.data(),
                                   velocities.data());
    ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the go-to's end"));
  }

  // Outlives the plug-in: the shut-down still talks to it.
  qntest::StagePeer peer;
  bool initialised = false;
  fs::path previousFolder;
};

// The orbit plug-in is always initialised, and says when there is no
// hardware; the serial plug-in only with the hardware and its motor
// controller present (without its settings file it would say so).
TEST_F(StagePlugIns, WhichPlugInIsInitialisedWithoutTheHardware) {
  struct Case {
    int type, hardwarePresent, motorControllerPresent;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {kControllerOrbitPlugin, 0, 1, {"No motion control hardware is present."}},
      {kControllerOrbitPlugin, 0, 0, {"No motion control hardware is present."}},
      {kControllerSerialPlugin, 0, 1, {}},
      {kControllerSerialPlugin, 1, 0, {}},
  };
  for (const Case& c : cases) {
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", plat::kIdOk);
    MotionControlConfig& config = MotionControl_Config();
    config.controllerType = c.type;
    config.hardwarePresent = c.hardwarePresent;
    config.motorControllerPresent = c.motorControllerPresent;
    MotionControl_InitializeController(nullptr);
    MotionControl_ShutdownController(nullptr);
    EXPECT_EQ(BoxTexts(), c.boxes) << "type " << c.type << ", hardware " << c.hardwarePresent << ", controller "
                                   << c.motorControllerPresent;
  }
}

// What the simulator receives shows the arguments' order: the velocities
// of every axis, then one move of the flagged axes in counts of the
// current unit, absolute or from the counts the last go-to ended on.
TEST_F(StagePlugIns, TheOrbitGoToPassesTargetsFlagsAndUnitInTheirOrder) {
  ASSERT_EQ(peer.Start(kComPort, {"--dialect", "orbit", "--axes", "XYZ", "--move-ms", "100"}), "");
  MotionControlConfig& config = MotionControl_Config();
  config.controllerType = kControllerOrbitPlugin;
  config.hardwarePresent = 1;
  Initialise();
  ASSERT_EQ(peer.Transcript(), "REMRES \r");
  ASSERT_THAT(BoxTexts(), IsEmpty());

  // 10 threads per inch at 10000 counts per revolution: 3937.0079 counts
  // per mm. The controller's replies play no part in what is sent: the
  // base of the relative move is the count the set before it gave.
  struct Case {
    int unit, incremental;
    std::array<int32_t, 20> moveFlags;
    std::array<float, 20> targets;
    const char* move;
  };
  const Case cases[] = {
      {kUnitMillimeter, 0, {1, 0, 1}, {1.0f, 5.0f, -0.5f}, "MOVE  X=3937 Z=4294965327 \r"},
      {kUnitMicron, 0, {0, 1, 0}, {0.0f, 254.0f, 0.0f}, "MOVE  Y=1000 \r"},
      {kUnitInch, 1, {1, 0, 0}, {0.01f, 1.0f, 1.0f}, "MOVE  X=11000 \r"},
  };
  for (const Case& c : cases) {
    Units_SetUnits(c.unit, kAngleDegrees);
    MotionControl_Settings().incrementalTargets = c.incremental;
    if (c.incremental == 1) {
      Units_SetUnits(kUnitMillimeter, kAngleDegrees);
      const size_t mark = peer.Transcript().size();
      MotionControl_SetAxisPosition(nullptr, 0, 1.0f, 0.0f, 0, 0);  // 1e-7 m per encoder count
      EXPECT_EQ(peer.TranscriptSince(mark), "HERE X=10000 \r");
      Units_SetUnits(c.unit, kAngleDegrees);
    }
    const size_t mark = peer.Transcript().size();
    GoTo(c.moveFlags, c.targets, {2.0f, 3.0f, 4.0f});
    const std::string sent = peer.TranscriptSince(mark);
    const std::string expected = std::string("SPEED X=20000\rSPEED Y=30000\rSPEED Z=40000\r") + c.move;
    EXPECT_EQ(sent.substr(0, expected.size()), expected) << "unit " << c.unit;
    const std::string tail = "WHERE X \rWHERE Y \rWHERE Z \r";
    ASSERT_GE(sent.size(), tail.size());
    EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail) << "unit " << c.unit;
  }
  MotionControl_Settings().incrementalTargets = 0;

  // A read lands in the live position in the current unit (the controller
  // answers within the plug-in's short wait on an idle machine; a loaded
  // one may need another read). Jogs go to the plug-in, Stop All too.
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  size_t mark = peer.Transcript().size();
  MotionControl_ReadAxisPosition(nullptr, 0);
  EXPECT_EQ(peer.TranscriptSince(mark), "WHERE X \r");
  EXPECT_TRUE(plat::test::WaitFor(
      [] {
        if (std::fabs(MotionControl_GetAxisPosition(0) - 1.1f) < 1e-4f) return true;
        MotionControl_ReadAxisPosition(nullptr, 0);
        return false;
      },
      kDeadlineMs, "X read at 1.1 mm"));
  mark = peer.Transcript().size();
  MotionControl_StartContinuousMotion(nullptr, 2, 5.0f, 0);
  MotionControl_StopAllMotion(nullptr);
  EXPECT_EQ(peer.TranscriptSince(mark), "SPEED Z=50000\rSPIN Z=-50000 \rHALT \rSPIN X=0 Y=0 Z=0 \r");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// The template dialect of the controller simulator, two axes X and Y at
// 200 steps per revolution; accelerations are scaled by 100 and limited to
// 50, decelerations likewise.
std::vector<std::string> SerialPlugInSettings() {
  return {"1.3",    "9600",   "2",     "8",  "0",   "$",  "#",  "I",      "\\r\\n", "1",       "INIT",
          "1",      "BYE",    "X",     "Y",  "JOG $+#", "JOG $-#", "1", "MOVE $=# $=#", "200", "V$=#",
          "1000",   "5",      "0.1",   "5",  "0.1", "AC$=#", "100", "50", "0",      "50",    "0",
          "DC$=#",  "100",    "50",    "0",  "50",  "0",   "STOP $", "STOP", "POS $", "$=#", "SET $=#",
          "STAT $", "READY",  "1",     "U1", "1",   "U2"};
}

// With the board counting the axes the plug-in takes their positions from
// the host's corrected readout instead of asking its controller; the ramps
// it gets are the active settings'.
// The serial plug-in on the simulator's template dialect, X and Y read by
// the encoder board.
class SerialPlugIn : public StagePlugIns {
 protected:
  void StartWithBoard() {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    previousFolder = fs::current_path();
    fs::current_path(root);
    std::string settings;
    for (const std::string& line : SerialPlugInSettings()) settings += line + "\n";
    WriteRootFile("SerialStageCtl.cfg", settings);
    ASSERT_EQ(peer.Start(kComPort, {"--dialect", "template", "--move-ms", "100", "--axes", "XYZ"}), "");
    MotionControlConfig& config = MotionControl_Config();
    config.controllerType = kControllerSerialPlugin;
    config.hardwarePresent = 1;
    config.encoderBoardPresent = 1;
    config.axisCount = 2;
    for (int axis = 0; axis < 2; ++axis) MotionControl_AxisRecord(axis).encoderResolution = 1e-6;
    Initialise();
    ASSERT_EQ(peer.Transcript(), "INIT\r\n");
  }
};

TEST_F(SerialPlugIn, TheSerialGoToReadsTheBoardThroughTheHost) {
  StartWithBoard();
  if (HasFatalFailure()) return;

  SetCount(0, 500);  // X is at 0.5 mm; 1 mm is 78.74 steps
  size_t mark = peer.Transcript().size();
  GoTo({1, 0}, {1.0f, 0.0f}, {1.0f, 1.0f});
  const std::string sent = peer.TranscriptSince(mark);
  EXPECT_NE(sent.find("MOVE X=39 Y=0\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("POS"), std::string::npos) << "the controller is never asked: " << sent;
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 0.5f);

  for (int axis = 0; axis < 2; ++axis) {
    MotionControl_ActiveAxisSettings(axis).acceleration = 20.0f + 10.0f * static_cast<float>(axis);
    MotionControl_ActiveAxisSettings(axis).deceleration = 1.0f + static_cast<float>(axis);
  }
  mark = peer.Transcript().size();
  MotionControl_SetAccelerationDeceleration(nullptr);
  EXPECT_EQ(peer.TranscriptSince(mark), "ACX=2000\r\nACY=3000\r\nDCX=100\r\nDCY=200\r\n");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// A board whose count stands still while the controller runs a corrected
// go-to reads nothing: one box names the axis, the move is not sent again
// on the board's word (in this go-to or the next), and the controller's
// own position is the read-out.
TEST_F(SerialPlugIn, ABoardThatReadsNothingIsNamedOnceAndTheControllerGivesTheReadout) {
  StartWithBoard();
  if (HasFatalFailure()) return;
  const std::string box =
      "The encoder board reads nothing for axis X: the read-out shows the position the stage controller reports, "
      "and no move is corrected on the board's word.";
  plat::test::Answer("messagebox", plat::kIdOk);
  SetCount(0, 500);  // X is at 0.5 mm on the board, which never counts
  const std::array<int32_t, 20> moveFlags{1, 0}, corrections{1, 1};
  const std::array<float, 20> targets{1.0f, 0.0f};
  std::array<float, 20> velocities{1.0f, 1.0f};
  size_t mark = peer.Transcript().size();
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), corrections.data(), velocities.data());
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the go-to's end"));
  std::string sent = peer.TranscriptSince(mark);
  const auto moves = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("MOVE"); at != std::string::npos; at = text.find("MOVE", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(moves(sent), 1u) << sent;
  EXPECT_NE(sent.find("POS X"), std::string::npos) << "the controller gives the read-out: " << sent;
  EXPECT_EQ(MotionControl_IsBoardSilent(0), 1);
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 0.039, 1e-6) << "the controller's answer for its 39 steps";
  EXPECT_THAT(BoxTexts(), ElementsAre(box));

  mark = peer.Transcript().size();
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), corrections.data(), velocities.data());
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the go-to's end"));
  sent = peer.TranscriptSince(mark);
  EXPECT_LE(moves(sent), 1u) << sent;
  EXPECT_THAT(BoxTexts(), ElementsAre(box)) << "said once";
}

// The Galil type: a status line says at start-up that nothing moves;
// every operation does nothing and no axis is ever moving.
TEST_F(StagePlugIns, TheGalilTypeMovesNothing) {
  MotionControlConfig& config = MotionControl_Config();
  config.controllerType = kControllerGalil;
  config.hardwarePresent = 1;
  Initialise();
  EXPECT_EQ(StatusBox_CurrentLine(), u"GALIL DMC Controller: this controller has no driver; no axis will move.");

  MotionControl_StoreAxisPosition(0, 1.5f);
  GoTo({1, 1, 1}, {4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f});
  MotionControl_StartContinuousMotion(nullptr, 1, 5.0f, 1);
  MotionControl_ReadAxisPosition(nullptr, 0);
  for (int axis = 0; axis < kMaxAxes; ++axis) EXPECT_EQ(MotionControl_IsAxisMoving(nullptr, axis), 0) << axis;
  MotionControl_StopAllMotion(nullptr);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 1.5f);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 0.0f);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace motiontest
}  // namespace app
