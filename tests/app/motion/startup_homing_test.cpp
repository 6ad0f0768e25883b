// The homing an active 2D XY stage map asks for, against a recording
// controller: when start-up homes at all, the moves of the retraction, the
// homing and the return in order, the machine coordinates it takes, the
// emergency stop during it, the borrowed Settings Toolbox motion settings,
// and the "2D XY Stage Mapping Control" dialog's buttons and their checks.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/log.h"
#include "common/session.h"
#include "config_fixture.h"
#include "io/output_conditions.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "stagestate/machine_coordinates.h"
#include "motion/move_progress.h"
#include "motion/move_workers.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "motion/startup_homing.h"
#include "motion/startup_settings.h"
#include "nxr/lifecycle.h"
#include "recording_driver.h"
#include "settings/units.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

namespace t = plat::test;
using motiontest::StageConfiguration;

// Upper bound in milliseconds for the waits below and for the dialog responder. The waits poll a
// condition, so a passing run ends each one as soon as the condition holds.
constexpr int kDeadlineMs = 60000;
constexpr const char* kWarningCaption = "2D XY Stage Mapping Homing Procedure";
constexpr const char* kControlCaption = "2D XY Stage Mapping Control";
constexpr const char* kEStopText =
    "The Emergency Stop button was pressed during the startup homing.\nQuarnel ZoZuza will now close.";
constexpr const char* kMoveText =
    "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time.";

// A 3 x 3 grid in millimetres, as the map file writes it.
constexpr const char* kMap =
    "1\n11.49\n0.001\n0\n0\n9\n"
    "0 0 0.0000 0.0000\n10 0 10.0030 -0.0020\n20 0 20.0060 -0.0040\n"
    "0 10 0.0000 9.9960\n10 10 10.0030 9.9940\n20 10 20.0060 9.9920\n"
    "0 20 0.0000 19.9920\n10 20 10.0030 19.9900\n20 20 20.0060 19.9880\n";

// The emergency-stop input as the drives would report it.
class EStopDriver : public RecordingDriver {
 public:
  // The flag is atomic because a test may change it from a dialog script or in TearDown while a
  // start-up or a move worker is still asking the driver.
  int IsEmergencyStopActive(plat::Window*) override { return pressed.load(); }
  std::atomic<int> pressed{0};
};

// A go-to has its own running flag beside the general moving flag, so both must be clear before a
// test swaps the driver or counts calls.
bool AllIdle() { return !MotionControl_IsMoving() && !MotionControl_IsGoToPositionRunning(); }

// Builds the per-axis flag array that the recorded calls are compared with: FlagsOn({0, 2}) has 1
// at indexes 0 and 2 and 0 everywhere else. Indexes count from 0 and are not checked, so pass only
// values that fit the array.
Flags FlagsOn(std::initializer_list<int> axes) {
  Flags f{};
  for (int a : axes) f[static_cast<size_t>(a)] = 1;
  return f;
}

// Each test begins with a three-axis stage that has not been homed, an active map and the warning
// switched off. The motion module keeps its state in globals, so whatever SetUp or a test changes
// there has to be undone in TearDown, or the next test inherits it.
class StartupHoming : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the set-up would go on with a broken configuration.
    if (HasFatalFailure()) return;
    if (NXR_IsLibraryInitialized() != 1) { ASSERT_EQ(NXR_Initialize(), 0); }
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // The units are global, so the present ones are kept here, before they are changed, and
    // TearDown puts them back.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);  // 2 m is 2000
    MotionControl_ResetMachineCoordinates();
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.controllerType = kControllerBuiltInStepper;
    c.axisCount = 3;
    // Gives every axis its own numbers, so that a mixed-up index shows: X, Y and Z get velocities
    // 2, 3 and 4 and stand at 1, 2 and 3 mm. The targets expected below follow from these, such as
    // 1 + 2000 = 2001 for X.
    for (int i = 0; i < 3; ++i) {
      MotionControl_ActiveAxisSettings(i).velocity = 2.0f + static_cast<float>(i);
      MotionControl_StoreAxisPosition(i, 1.0f + static_cast<float>(i));
    }
    // Polarity 0 homes towards the positive side and 1 towards the negative side. X and Y differ
    // so that one homing covers both signs.
    MotionControl_AxisRecord(0).homePolarity = 0;
    MotionControl_AxisRecord(1).homePolarity = 1;
    MotionControl_ClearAbortFlag();
    // The module is given a pointer to a member of this fixture, so TearDown must take it back
    // before the fixture is destroyed.
    MotionControl_SetDriverForTest(&driver);
    settings() = MotionStartupSettings{};
    // Off, so that a start-up homing runs through without a warning dialog to script; the tests
    // about the warning switch it on themselves.
    settings().warnBeforeHoming = 0;
    savedHook = MotionControl_GetSettingsToolboxHook();
    // The temporary stream is closed at the end of this statement, so the whole map is on disk
    // before the next line loads it.
    std::ofstream(root / "qnZoZuza.2dxymap", std::ios::binary) << kMap;
    MotionControl_LoadDefaultStageMap2D(nullptr);
    ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
    MotionControl_InitStageMap2DState();
    mapPath = (root / "qnZoZuza.2dxymap").string();
  }
  void TearDown() override {
    // The order matters: the input is cleared and a held move released first, otherwise the wait
    // for idle workers could not end. Only then is the driver detached, since a worker may use it
    // until its move is over.
    driver.pressed.store(0);
    driver.Release();
    t::WaitFor(AllIdle, kDeadlineMs, "every worker ended");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetSettingsToolboxHook(savedHook);
    MotionControl_SetStageMap2DActive(0);
    MotionControl_FreeStageMap2D();
    MotionControl_SetStageMap2DPath("");
    MotionControl_ResetStartupHomingForTest();
    settings() = MotionStartupSettings{};
    InputMonitoring_SetStopMotionActive(0);
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    MotionControl_ResetMachineCoordinates();
    // Homing writes coordinate offsets as well as machine coordinates, so both are cleared, and
    // for all kMaxAxes axes because some tests configure more than three.
    for (int i = 0; i < kMaxAxes; ++i) MotionControl_SetCoordinateOffsetAllSystems(i, 0.0f);
    MotionControl_SetDefaultStageModel();
    MotionControl_ClearAbortFlag();
    Units_SetUnits(linearUnit, angleUnit);
    StageConfiguration::TearDown();
  }

  // Hands out the live global settings by reference, so an assignment in a test takes effect at
  // once, without a settings file.
  static MotionStartupSettings& settings() { return MotionControl_StartupSettings(); }
  // Opens the control dialog with `script` driving it.
  static void ControlDialog(std::function<void(plat::Window*)> script) {
    // The script has to be registered before the dialog opens, because the open call returns only
    // after the dialog is closed. Each script therefore ends by clicking Close, and what it stored
    // through its captures can be read once this helper returns.
    t::OnDialog(kControlCaption, std::move(script));
    MotionControl_OpenStageMap2DDialog(nullptr);
  }
  // Joins the map line and the homing line with " | ", so that one comparison checks both parts of
  // the dialog's state.
  static std::string Texts(plat::Window* d) {
    return t::Text(t::Control(d, kSmMapText)) + " | " + t::Text(t::Control(d, kSmHomingText));
  }

  EStopDriver driver;
  SettingsToolboxMotionQuery savedHook = nullptr;
  std::string mapPath;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(StartupHoming, WithoutAnActiveMapOrWithAnUnreadSettingsFileNothingMoves) {
  // A settings file that is there but cannot be read: its box, then no
  // homing and no warning.
  std::ofstream(root / "qnZoZuza.mcs", std::ios::binary) << "not a settings file\n";
  // The answer is queued before the call that shows the box, since that call waits for it.
  t::Answer("messagebox", 1);
  EXPECT_EQ(MotionControl_LoadStartupSettings(nullptr), 0);
  // With the warning asked for, the start-up still returns 1 without showing it, which proves that
  // the unread file ends the homing before the warning is reached.
  settings().warnBeforeHoming = 1;
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Error reading from Motion Control Startup Settings file.\n2D XY Stage Mapping will be disabled.");

  // No active map.
  settings() = MotionStartupSettings{};
  MotionControl_SetStageMap2DActive(0);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  // The one request is the box from loading the file above; neither start-up call has added
  // another.
  EXPECT_EQ(t::Requests().size(), 1u) << "no warning";
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);
}

// A file left unread because the controller is "None" counts as absent.
TEST_F(StartupHoming, ASettingsFileNotReadForWantOfAControllerCountsAsAbsent) {
  std::ofstream(root / "qnZoZuza.mcs", std::ios::binary) << "not a settings file\n";
  // With no controller the load returns 0 without a box, although the file's content is as
  // unreadable as in the test before. The controller is set back afterwards, so that the homing
  // has a stage to move.
  MotionControl_Config().controllerType = kControllerNone;
  EXPECT_EQ(MotionControl_LoadStartupSettings(nullptr), 0);
  MotionControl_Config().controllerType = kControllerBuiltInStepper;
  settings().warnBeforeHoming = 0;
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  EXPECT_TRUE(Boxes().empty());
  // One go-to homes X and Y and the second takes them to the start position.
  EXPECT_EQ(driver.GoTos().size(), 2u) << "homed as without a file";
}

TEST_F(StartupHoming, TheWarningShowsItsMessageAndCancelEndsTheStartUp) {
  settings().warnBeforeHoming = 1;
  std::string shown;
  // The text must be read before the click, because the dialog is gone afterwards. Cancel makes
  // the start-up return 0, which tells the caller to end the program, and no go-to reaches the
  // driver.
  t::OnDialog(kWarningCaption, [&](plat::Window* d) {
    shown = t::Text(t::Control(d, kStageMapWarningText));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 0);
  EXPECT_EQ(shown, "The stage is about to go to its home position.\nPlease ensure that it is clear to move.");
  EXPECT_TRUE(driver.GoTos().empty());

  // The customised message, its line break kept.
  settings().customizeHomingMessage = 1;
  // The setting holds the break as "\r\n", while the text read back from the control is expected
  // with "\n" alone.
  settings().homingMessage = "Remove the fixture.\r\nThen press OK.";
  t::OnDialog(kWarningCaption, [&](plat::Window* d) {
    shown = t::Text(t::Control(d, kStageMapWarningText));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  EXPECT_EQ(shown, "Remove the fixture.\nThen press OK.");
}

TEST_F(StartupHoming, HomesXAndYTakesTheirMachineCoordinatesAndDrivesThemToZero) {
  // Emptied so that the path check at the end of this test proves that
  // MotionControl_InitStageMap2DState fills it in again.
  MotionControl_SetStageMap2DPath("");
  Log_SetLoggingOn(1);
  ASSERT_TRUE(Log_OpenSession());
  Values stops{};  // the home switches stop X and Y short of the 2 m
  stops[0] = 350.0f;
  stops[1] = -120.0f;
  // Makes the next go-to end at these positions instead of at its targets, as a limit switch
  // would. The offsets checked below come from where the axes landed, not from where they were
  // sent.
  driver.LandNextAt(stops);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  EXPECT_EQ(MotionControl_IsStartupHomingRunning(), 0);
  EXPECT_TRUE(t::Requests().empty());

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].moveFlags, FlagsOn({0, 1}));
  EXPECT_EQ(calls[0].correctionFlags, Flags{});
  // The homing target is the present position plus or minus 2000 mm: X stands at 1 and goes to
  // 2001, Y stands at 2 and goes to 2 - 2000 = -1998.
  EXPECT_FLOAT_EQ(calls[0].targets[0], 2001.0f) << "X homes on its positive side";
  EXPECT_FLOAT_EQ(calls[0].targets[1], -1998.0f) << "Y homes on its negative side";
  EXPECT_FLOAT_EQ(calls[0].velocities[0], 2.0f);
  EXPECT_FLOAT_EQ(calls[0].velocities[1], 3.0f);
  EXPECT_FLOAT_EQ(calls[0].velocities[3], 1.0f) << "an axis the stage does not have";
  EXPECT_EQ(calls[1].moveFlags, FlagsOn({0, 1})) << "the start position";
  Flags all;
  all.fill(1);
  // The move to the start position asks for correction on every axis, even those it does not move,
  // while the homing move before it asks for none.
  EXPECT_EQ(calls[1].correctionFlags, all);
  EXPECT_EQ(calls[1].targets, Values{});
  // The return runs at velocity 1 and not at the axis's own 2, so the two moves can be told apart
  // by speed as well.
  EXPECT_FLOAT_EQ(calls[1].velocities[0], 1.0f);
  EXPECT_TRUE(driver.Jogs().empty());

  // Only X and Y: "Home other axes during 2D XY Mapping" is off.
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
  // An offset is the landing position negated and turned from millimetres into metres: 350 mm
  // gives -0.35 and -120 mm gives 0.12. Z keeps 0 because only X and Y were homed.
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(0), -0.35f);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(1), 0.12f);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(2), 0.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetCoordinateOffset(0), -0.35f);
  std::stringstream log;
  log << std::ifstream(Log_SessionPath()).rdbuf();
  Log_CloseSession();
  Log_SetLoggingOn(0);
  EXPECT_NE(log.str().find("Motion Control Machine Coordinate System Offset Axis 0"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("-0.350000"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Offset Axis 1"), std::string::npos);
  // Axis 2 must be missing from the log as well: a line is written for an axis that received an
  // offset, not for each configured axis.
  EXPECT_EQ(log.str().find("Offset Axis 2"), std::string::npos) << "Z got no offset";

  // The homing result reaches the map's "homing completed" state through this call, so the state
  // is checked only after it.
  MotionControl_InitStageMap2DState();
  EXPECT_EQ(MotionControl_IsStageMapHomingCompleted(), 1);
  EXPECT_EQ(MotionControl_GetStageMap2DPath(), mapPath);
}

TEST_F(StartupHoming, OtherAxesRunIntoTheirLimitsOnlyWhenFlagged) {
  MotionControl_Config().axisCount = 5;
  MotionControl_Config().encoderBoardPresent = 1;
  settings().homeOtherAxesDuring2DMapping = 1;
  // Only index 3 is left out. Of the flagged axes, 2 has an encoder and 4 has none, which decides
  // whether the go-to drives them as well as the jog.
  const int flags[] = {1, 1, 1, 0, 1};
  for (int i = 0; i < 5; ++i) settings().homeAxisDuring2DMapping[i] = flags[i];
  MotionControl_AxisRecord(2).hasEncoder = 1;  // read by the encoder board: driven by the go-to too
  MotionControl_AxisRecord(2).homePolarity = 1;
  MotionControl_AxisRecord(3).hasEncoder = 1;  // not flagged
  MotionControl_AxisRecord(4).hasEncoder = 0;
  MotionControl_AxisRecord(4).homePolarity = 0;
  MotionControl_ActiveAxisSettings(4).velocity = 6.0f;
  MotionControl_StoreAxisPosition(3, 4.0f);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].moveFlags, FlagsOn({0, 1, 2}));
  // Axis 2 stands at 3 mm and its polarity is 1, so its target is 3 - 2000 = -1997.
  EXPECT_FLOAT_EQ(calls[0].targets[2], 3.0f - 2000.0f);
  const std::vector<RecordingDriver::Jog> jogs = driver.Jogs();
  // A jog is recorded as axis, velocity and direction. Direction is the opposite of the home
  // polarity: axis 2 with polarity 1 jogs with 0, axis 4 with polarity 0 jogs with 1. Index 3 has
  // its flag at 0 and does not appear.
  EXPECT_EQ(jogs, (std::vector<RecordingDriver::Jog>{{2, 4.0f, 0}, {4, 6.0f, 1}})) << "axis 4 is not flagged";
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{2, 4}));
  // The return also covers axis 4, which had only been jogged, but not axis 3, which never moved.
  EXPECT_EQ(calls[1].moveFlags, FlagsOn({0, 1, 2, 4}));
  // Axis 3 was not homed, yet its standing position of 4 mm is taken as a reference: -4 / 1000 =
  // -0.004.
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(3), -0.004f) << "every configured axis gets its offset";
}

TEST_F(StartupHoming, RetractsBeforeAndReturnsAfterAndNeverMovesAnAxisTheStageLacks) {
  settings().retractBeforeHoming = 1;
  settings().retractCount = 3;
  // An entry holds the side (1 for negative, 0 for positive), whether the axis returns, and the
  // axis number counted from 1. {1, 1, 3} thus sends index 2 from 3 mm to 3 - 2000 = -1997 and
  // brings it back at the end.
  settings().retractEntries[0] = {1, 1, 3};  // Z, negative side, returns
  settings().retractEntries[1] = {0, 1, 5};  // no axis 5 on a 3-axis stage
  settings().retractEntries[2] = {0, 0, 3};  // Z again: the first entry decides
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  std::vector<GoToCall> calls = driver.GoTos();
  // The four go-tos are the retraction, the homing of X and Y, their start position and the return
  // of Z. The second entry for Z adds no move and does not change its side.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].moveFlags, FlagsOn({2}));
  EXPECT_FLOAT_EQ(calls[0].targets[2], 3.0f - 2000.0f);
  EXPECT_EQ(calls[1].moveFlags, FlagsOn({0, 1}));
  EXPECT_EQ(calls[2].moveFlags, FlagsOn({0, 1}));
  EXPECT_EQ(calls[3].moveFlags, FlagsOn({2})) << "the return";
  EXPECT_FLOAT_EQ(calls[3].targets[2], 0.0f);
  EXPECT_EQ(calls[3].correctionFlags, Flags{});

  // One at a time: in list order out, in reverse order back.
  driver.Forget();
  settings().retractSimultaneously = 0;
  settings().retractEntries[0] = {0, 1, 3};   // Z up, returns
  settings().retractEntries[1] = {1, 1, 0};   // axis 0 does not exist either
  settings().retractEntries[2] = {1, 1, 1};   // X down, returns
  // The first run has moved the axes, so their positions are set again to give known targets: Z
  // goes from 5 to 2005 and X from 1 to 1 - 2000 = -1999.
  MotionControl_StoreAxisPosition(2, 5.0f);
  MotionControl_StoreAxisPosition(0, 1.0f);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  calls = driver.GoTos();
  // Two single retractions, the homing, the start position and two single returns make six. The
  // entry for axis 0 is passed over without a move of its own. X went out last and comes back
  // first.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].moveFlags, FlagsOn({2}));
  EXPECT_FLOAT_EQ(calls[0].targets[2], 2005.0f);
  EXPECT_EQ(calls[1].moveFlags, FlagsOn({0}));
  EXPECT_FLOAT_EQ(calls[1].targets[0], -1999.0f);
  EXPECT_EQ(calls[4].moveFlags, FlagsOn({0}));
  EXPECT_EQ(calls[5].moveFlags, FlagsOn({2}));
  for (int axis = 3; axis < kMaxAxes; ++axis)
    for (const GoToCall& c : calls) EXPECT_EQ(c.moveFlags[static_cast<size_t>(axis)], 0) << axis;
}

TEST_F(StartupHoming, TheStopMotionInputEndsTheStartUpBeforeAnyMove) {
  InputMonitoring_SetStopMotionActive(1);
  t::Answer("messagebox", 1);
  // The input is checked before the first move, so the start-up returns 0 with one box and an
  // empty list of go-tos.
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "I/O Conditions are currently preventing stage motion. Quarnel ZoZuza will now close.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(MotionControl_IsStartupHomingRunning(), 0);
}

// Servo drives whose emergency-stop input is wired, or not.
void WireEmergencyStopInput(int wired) {
  // The drives are present in both cases, so the wiring flag alone decides whether the
  // emergency-stop input is asked.
  MotionControlConfig& c = MotionControl_Config();
  c.motorControllerPresent = 1;
  c.emergencyStopPresent = wired;
}

TEST_F(StartupHoming, AnInputThatIsNotWiredIsNeverAskedAndEndsNothing) {
  WireEmergencyStopInput(0);
  driver.pressed.store(1);  // what an unwired input may read
  // The homing move is held while the start-up waits for it, so the wait
  // has its chance to ask the drives.
  driver.Hold();
  // The start-up blocks this thread while the move is held, so another thread has to release it.
  // It does so once the go-to has been recorded, or at the deadline, so that a start-up which
  // never moves cannot leave it looping.
  std::thread releaser([this] {
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    while (driver.GoTos().empty() && plat::GetTickCount64() < deadline) plat::Sleep(1);
    driver.Release();
  });
  t::Answer("messagebox", 1);  // should the wait take the input for pressed
  const int started = MotionControl_StartupHoming(nullptr);
  // Joined before the checks: the thread uses the fixture's driver, and a std::thread that is
  // destroyed while still joinable ends the whole process.
  releaser.join();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(MotionControl_IsEStopDuringHoming(), 0);
  EXPECT_TRUE(t::Requests().empty());
  EXPECT_EQ(driver.GoTos().size(), 2u) << "homed, then the start position";
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
}

TEST_F(StartupHoming, AnEmergencyStopEndsTheStartUpAndEveryLaterHoming) {
  WireEmergencyStopInput(1);
  driver.Hold();
  driver.pressed.store(1);
  // The count runs on across tests, so the check compares it with its value before the homing and
  // not with a fixed number.
  const int stopsBefore = MotionControl_StopAllRequestCount();
  t::Answer("messagebox", 1);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 0);
  EXPECT_GT(MotionControl_StopAllRequestCount(), stopsBefore) << "all motion stopped";
  EXPECT_EQ(MotionControl_IsEStopDuringHoming(), 1);
  EXPECT_EQ(MotionControl_IsStartupHomingRunning(), 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kEStopText);
  EXPECT_EQ(boxes[0].caption, "Execution aborted.");
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);
  // The held move must be let go and its worker finished before the recorded calls are cleared.
  // After that, an empty list proves that the dialog homing below started nothing.
  driver.pressed.store(0);
  driver.Release();
  ASSERT_TRUE(t::WaitFor(AllIdle, kDeadlineMs, "the stopped homing ended"));
  driver.Forget();

  // The same run: a dialog homing stops at its first check.
  t::Answer("messagebox", 1);
  std::string after;
  // The start-up homing state is not reset in between, so the earlier emergency stop still counts
  // although the input is no longer pressed. The homing from the dialog ends with the same text
  // and without a move.
  ControlDialog([&](plat::Window* d) {
    t::Click(t::Control(d, kSmHomeXY));
    after = Texts(d);
    t::Click(t::Control(d, kSmClose));
  });
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, kEStopText) << "the text still says the program will close";
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(after, "2D XY Stage Map '" + mapPath + "' Active | Homing has not been completed.");
}

// Holds the go-to numbered `held` (from 0), a move that takes minutes,
// until Stop All ends it.
class LongMoveDriver : public StoppingDriver {
 public:
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* corrections,
                   const float* velocities) override {
    // The base class records the call later, so the size at this point is the number of this go-to
    // counted from 0. Hold has to come before the base call, which then stays in the move until it
    // is stopped.
    if (GoTos().size() == held) Hold();
    StoppingDriver::AllAxisGoTo(owner, moveFlags, targets, corrections, velocities);
  }
  size_t held = 0;
};

// Every move of the homing shows "Stage Moving" while it runs. Its Cancel
// stops the stage and the homing (nothing moves after it), says where the
// stage is not, puts the borrowed motion settings back and lets the
// start-up go on with the stage not homed.
TEST_F(StartupHoming, ACancelInStageMovingStopsTheHomingAndTheStartUpGoesOn) {
  constexpr const char* kNotHomed =
      "The homing was cancelled and the stage stopped where it stood.\nThe stage has not been homed.";
  constexpr const char* kNotAtStart =
      "The move to the start position was cancelled and the stage stopped where it stood.\nThe stage is not at its "
      "start position.";
  // `held` is the number of the go-to to cancel, and `referenced` says whether the machine
  // coordinates are expected to be valid afterwards.
  struct Case {
    const char* what;
    size_t held;
    const char* box;
    int referenced;
  };
  // The go-tos run in the order of this table. A cancel in the first two comes before X and Y have
  // reached their home side, so no reference is taken; in the last two the reference exists
  // already and only the position is missing.
  const Case cases[] = {
      {"the retraction", 0, kNotHomed, 0},
      {"X and Y to their home side", 1, kNotHomed, 0},
      {"the start position", 2, kNotAtStart, 1},
      {"the retracted axis' return", 3, kNotAtStart, 1},
  };
  settings().retractBeforeHoming = 1;
  settings().retractCount = 1;
  settings().retractEntries[0] = {1, 1, 3};  // Z, negative side, returns
  MotionControl_SetSettingsToolboxHook([](int, SettingsToolboxMotionSettings* out) {
    for (float& v : out->velocity) v = 7.0f;
    return 1;
  });
  settings().useSettingsToolboxForHoming = 1;
  settings().settingsToolboxButton = 4;
  // With no delay the window appears for every move, however short, so the script below meets each
  // one. The usual 1500 ms is put back after the loop.
  MotionControl_SetMoveProgressDelayForTest(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LongMoveDriver stage;
    stage.held = c.held;
    MotionControl_SetDriverForTest(&stage);
    MotionControl_ResetMachineCoordinates();
    // Clears what the previous case left behind, so that each case behaves like the first homing
    // of a program run.
    MotionControl_ResetStartupHomingForTest();
    // The window of a move that ends closes by itself; the held move's is
    // cancelled.
    std::string text;
    // A registered script serves one dialog, so it registers itself again for the next move's
    // window. It is a named std::function because it has to refer to itself from inside.
    std::function<void(plat::Window*)> script = [&](plat::Window* d) {
      text = t::Text(t::Control(d, kMoveProgressText));
      // Waits until it is clear which move this window belongs to. With `held` at 2, the windows
      // of go-tos 0 and 1 see their move end and register the script again; when a third go-to has
      // been recorded, the script clicks Cancel.
      t::WaitFor([&] { return stage.GoTos().size() > c.held || MotionControl_IsMoving() == 0; }, kDeadlineMs,
                 "the move's start or end");
      if (stage.GoTos().size() > c.held) t::Click(t::Control(d, plat::kIdCancel));
      else t::OnDialog(kMoveProgressDialog, script);
    };
    t::OnDialog(kMoveProgressDialog, script);
    t::Answer("messagebox", plat::kIdOk);
    // Boxes add up over all cases of the test, so each case checks for exactly one more than
    // before.
    const size_t boxesBefore = Boxes().size();
    EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
    ASSERT_TRUE(t::WaitFor(AllIdle, kDeadlineMs, "the stopped move ended"));
    // `stage` lives only for this pass of the loop, so the fixture's driver takes over once all
    // workers are idle.
    MotionControl_SetDriverForTest(&driver);
    EXPECT_EQ(text, "The stage is homing for the 2D XY stage map.\nCancel stops the stage where it stands.");
    EXPECT_EQ(stage.stops.load(), 1);
    EXPECT_EQ(stage.GoTos().size(), c.held + 1) << "nothing moved after the cancel";
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back().text, c.box);
    EXPECT_EQ(boxes.back().caption, "Stage Homing");
    EXPECT_EQ(MotionControl_IsStartupHomingRunning(), 0);
    EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), c.referenced);
    EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(0).velocity, 2.0f) << "the borrowed settings put back";
    MotionControl_InitStageMap2DState();
    // Even the cases that kept their reference do not count as homed for the map, because the
    // whole procedure has to finish for that.
    EXPECT_EQ(MotionControl_IsStageMapHomingCompleted(), 0);
  }
  MotionControl_SetMoveProgressDelayForTest(1500);
}

// A controller that leaves one of the go-tos unanswered: its driver counts
// the silence (and says so, as the real ones do) and the axes stay where
// they were.
class SilentAtDriver : public RecordingDriver {
 public:
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* corrections,
                   const float* velocities) override {
    // Decided before the base call, which adds this go-to to the list and would shift the count by
    // one.
    const bool silent = GoTos().size() == silentAt;
    if (silent) {
      Values here{};
      for (int i = 0; i < kMaxAxes; ++i) here[static_cast<size_t>(i)] = MotionControl_GetAxisPosition(i);
      // Landing at the present positions makes the move end without any axis having moved,
      // whatever its targets were.
      LandNextAt(here);
    }
    RecordingDriver::AllAxisGoTo(owner, moveFlags, targets, corrections, velocities);
    if (silent) MotionControl_CountControllerSilence();
  }
  size_t silentAt = 0;
};

// A move of the homing whose controller does not answer ends the homing as
// a cancel does: nothing moves after it, the box says what was not
// reached, no reference is taken after a failed homing, the map's homing
// does not count as done, and the start-up goes on.
TEST_F(StartupHoming, AControllerThatDoesNotAnswerEndsTheHomingWithoutHomingTheStage) {
  constexpr const char* kNotHomed = "The stage controller did not answer.\nThe stage has not been homed.";
  constexpr const char* kNotAtStart = "The stage controller did not answer.\nThe stage is not at its start position.";
  struct Case {
    const char* what;
    size_t silentAt;
    const char* box;
    int referenced;
  };
  // The same four moves as in the cancel test, in the same order: silence in the first two leaves
  // the stage without a reference, silence in the last two leaves it referenced but away from its
  // start position.
  const Case cases[] = {
      {"the retraction", 0, kNotHomed, 0},
      {"X and Y to their home side", 1, kNotHomed, 0},
      {"the start position", 2, kNotAtStart, 1},
      {"the retracted axis' return", 3, kNotAtStart, 1},
  };
  settings().retractBeforeHoming = 1;
  settings().retractCount = 1;
  settings().retractEntries[0] = {1, 1, 3};  // Z, negative side, returns
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentAtDriver stage;
    stage.silentAt = c.silentAt;
    MotionControl_SetDriverForTest(&stage);
    MotionControl_ResetMachineCoordinates();
    MotionControl_ResetStartupHomingForTest();
    t::Answer("messagebox", plat::kIdOk);
    const size_t boxesBefore = Boxes().size();
    // As after a cancel, the start-up returns 1 and the program goes on; only the box and the
    // missing homing tell of the failure.
    EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
    ASSERT_TRUE(t::WaitFor(AllIdle, kDeadlineMs, "every move ended"));
    MotionControl_SetDriverForTest(&driver);
    EXPECT_EQ(stage.GoTos().size(), c.silentAt + 1) << "nothing moved after the silent move";
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back().text, c.box);
    EXPECT_EQ(boxes.back().caption, "Stage Homing");
    EXPECT_EQ(MotionControl_IsStartupHomingRunning(), 0);
    EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), c.referenced);
    MotionControl_InitStageMap2DState();
    EXPECT_EQ(MotionControl_IsStageMapHomingCompleted(), 0);
  }

  // A silence before the homing began does not hold the next one back.
  MotionControl_ResetMachineCoordinates();
  MotionControl_ResetStartupHomingForTest();
  driver.Forget();
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  // The retraction settings still apply, so a complete homing makes four go-tos: retraction,
  // homing, start position and return.
  EXPECT_EQ(driver.GoTos().size(), 4u);
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
  MotionControl_InitStageMap2DState();
  EXPECT_EQ(MotionControl_IsStageMapHomingCompleted(), 1);
}

// An emergency stop while "Stage Moving" shows ends the homing and the
// start-up as it does without the window.
TEST_F(StartupHoming, AnEmergencyStopWhileStageMovingShowsEndsTheStartUp) {
  WireEmergencyStopInput(1);
  MotionControl_SetMoveProgressDelayForTest(0);
  driver.Hold();
  // The script presses the input only once the window is up, and it clicks nothing. The window has
  // to close by itself when the emergency stop ends the homing.
  t::OnDialog(kMoveProgressDialog, [this](plat::Window*) { driver.pressed.store(1); });
  t::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 0);
  MotionControl_SetMoveProgressDelayForTest(1500);
  EXPECT_EQ(MotionControl_IsEStopDuringHoming(), 1);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kEStopText);
  EXPECT_EQ(driver.GoTos().size(), 1u);
}

// The chosen button's motion settings drive the homing; they are put back
// only after a homing that succeeded.
TEST_F(StartupHoming, BorrowsTheSettingsToolboxButtonsMotionSettings) {
  // The hook is a plain function pointer, so its lambda cannot capture and has to report through a
  // static. A static keeps its value when the test is repeated, hence the separate reset on the
  // next line.
  static int asked = 0;
  asked = 0;
  MotionControl_SetSettingsToolboxHook([](int button, SettingsToolboxMotionSettings* out) {
    asked = button;
    for (int i = 0; i < 20; ++i) {
      out->velocity[i] = 7.0f;
      out->acceleration[i] = 70.0f;
      out->deceleration[i] = 71.0f;
      out->convergenceTolerance[i] = 0.5f;
    }
    return 1;
  });
  settings().useSettingsToolboxForHoming = 1;
  settings().settingsToolboxButton = 4;
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  EXPECT_EQ(asked, 4);
  ASSERT_FALSE(driver.GoTos().empty());
  // The 7 comes from the hook. The axis's own velocity is 2, so the settings were borrowed before
  // the first move was sent.
  EXPECT_FLOAT_EQ(driver.GoTos()[0].velocities[0], 7.0f);
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(0).velocity, 2.0f) << "put back";
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(1).acceleration, 250.0f);

  settings().warnBeforeHoming = 1;
  // Cancelling the warning makes the start-up fail after the settings were borrowed. That path
  // does not put them back, so the axes keep velocity 7 and tolerance 0.5.
  t::OnDialog(kWarningCaption, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdCancel)); });
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 0);
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(0).velocity, 7.0f) << "a failed start-up keeps them";
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(2).convergenceTolerance, 0.5f);

  // A button that holds none, or a number out of range, borrows nothing.
  MotionControl_SetDefaultAxisMotionSettings();
  MotionControl_SetSettingsToolboxHook([](int, SettingsToolboxMotionSettings*) { return 0; });
  settings().warnBeforeHoming = 0;
  driver.Forget();
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  // 3 is the default velocity of X, neither the 2 from SetUp nor the 7 from the first hook, so a
  // hook that returns 0 has changed nothing.
  EXPECT_FLOAT_EQ(driver.GoTos()[0].velocities[0], 3.0f);
}

// The program's own Settings Toolbox lends what its button 4 holds; the
// axes' own settings come back after the homing.
TEST_F(StartupHoming, BorrowsTheMotionSettingsStoredOnASettingsToolboxButton) {
  // SetUp saved the hook before any test replaced it, so this shows what the program registers for
  // itself.
  ASSERT_EQ(savedHook, &SettingsToolbox_GetButtonMotionSettings) << "registered when the program loads";
  MotionControl_SetSettingsToolboxHook(savedHook);
  SettingsToolboxButton b;
  b.holdsSetup = 1;
  b.holdsMotion = 1;
  for (int i = 0; i < 20; ++i) {
    b.motion.velocity[i] = 6.0f;
    b.motion.acceleration[i] = 60.0f;
    b.motion.deceleration[i] = 61.0f;
    b.motion.convergenceTolerance[i] = 0.25f;
  }
  // The toolbox counts its buttons from 0 and the startup setting counts from 1, so index 3 here
  // is button 4 in the setting.
  SettingsToolbox_SetButton(3, b);
  settings().useSettingsToolboxForHoming = 1;
  settings().settingsToolboxButton = 4;
  EXPECT_EQ(MotionControl_StartupHoming(nullptr), 1);
  ASSERT_FALSE(driver.GoTos().empty());
  EXPECT_FLOAT_EQ(driver.GoTos()[0].velocities[0], 6.0f);
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(0).velocity, 2.0f) << "put back";
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(1).deceleration, 250.0f);
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(2).convergenceTolerance, 0.0f);
  // The buttons are global and TearDown does not touch them, so the test empties the one it
  // filled.
  SettingsToolbox_SetButton(3, {});
}

TEST_F(StartupHoming, TheControlDialogDisablesAndReactivatesTheMap) {
  const std::string& path = mapPath;
  std::vector<std::string> seen;
  ControlDialog([&](plat::Window* d) {
    seen.push_back(Texts(d));
    EXPECT_TRUE(t::IsEnabled(t::Control(d, kSmDisable)));
    EXPECT_FALSE(t::IsEnabled(t::Control(d, kSmReactivate)));
    t::Click(t::Control(d, kSmDisable));
    seen.push_back(Texts(d));
    EXPECT_FALSE(t::IsEnabled(t::Control(d, kSmDisable)));
    EXPECT_TRUE(t::IsEnabled(t::Control(d, kSmReactivate)));
    EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
    // Reactivating needs no file dialog: the same path is shown again, so disabling had switched
    // the map off without forgetting it.
    t::Click(t::Control(d, kSmReactivate));
    seen.push_back(Texts(d));
    t::Click(t::Control(d, kSmClose));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "2D XY Stage Map '" + path + "' Active | Homing has not been completed.",
                      "2D XY Stage Map Disabled | Homing has not been completed.",
                      "2D XY Stage Map '" + path + "' Active | Homing has not been completed.",
                  }));
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartupHoming, TheControlDialogsButtonsRefuseInOrder) {
  // Loading waits for a homing, before any other check.
  Session_SetRunState(kRunPaused);
  t::Answer("messagebox", 1);
  ControlDialog([](plat::Window* d) {
    t::Click(t::Control(d, kSmLoad));
    t::Click(t::Control(d, kSmClose));
  });
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "2D XY Mapping files cannot be loaded until the stage has been homed.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 1);
  Session_SetRunState(kRunStopped);

  // A move runs: every action button refuses with the "move" message.
  driver.Hold();
  // The go-to takes raw pointers, so the arrays are named locals of the test that outlive the held
  // move, not temporaries.
  Values any{};
  Flags onlyX = FlagsOn({0});
  Flags none{};
  Values velocities{};
  MotionControl_StartAllAxisGoTo(nullptr, onlyX.data(), any.data(), none.data(), velocities.data());
  // The go-to starts on a worker. Waiting until the driver has recorded it makes sure that a move
  // is under way before the dialog's buttons are tried.
  ASSERT_TRUE(t::WaitFor([&] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held go-to"));
  for (int i = 0; i < 3; ++i) t::Answer("messagebox", 1);
  ControlDialog([](plat::Window* d) {
    for (int id : {kSmDisable, kSmHomeXY, kSmHomeXYAndReturn}) t::Click(t::Control(d, id));
    t::Click(t::Control(d, kSmClose));
  });
  boxes = Boxes();
  // One box from the refused load and one from each of the three buttons. Each refusal uses up one
  // queued answer, so three answers were queued.
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(boxes[i].text, kMoveText) << i;
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 1);
  EXPECT_EQ(driver.GoTos().size(), 1u);
  driver.Release();
  ASSERT_TRUE(t::WaitFor(AllIdle, kDeadlineMs, "the held go-to ended"));

  // A running program refuses the dialog itself.
  Session_SetRunState(kRunRunning);
  // Only a box is answered and no dialog script is registered, because a running program gets the
  // refusal instead of the dialog. The paused state at the top of this test did let it open.
  t::Answer("messagebox", 1);
  MotionControl_OpenStageMap2DDialog(nullptr);
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[4].text, "You must first stop the program to be able to open the 2D XY Mapping Control Window.");
}

TEST_F(StartupHoming, TheControlDialogHomesXAndYAndThenLoadsMaps) {
  std::string after;
  Values stops{};
  stops[0] = 40.0f;
  stops[1] = -30.0f;
  driver.LandNextAt(stops);
  t::Answer("open", 0);  // the browse is cancelled
  ControlDialog([&](plat::Window* d) {
    t::Click(t::Control(d, kSmHomeXY));
    // Read between the two clicks, since Load drops the active map and would change the text.
    after = Texts(d);
    t::Click(t::Control(d, kSmLoad));
    t::Click(t::Control(d, kSmClose));
  });
  EXPECT_EQ(after, "2D XY Stage Map '" + mapPath + "' Active | Homing has been completed.");
  // Homing from this button is a single go-to. The start-up homing, by contrast, adds a second one
  // to the start position.
  ASSERT_EQ(driver.GoTos().size(), 1u);
  EXPECT_EQ(driver.GoTos()[0].moveFlags, FlagsOn({0, 1}));
  EXPECT_EQ(driver.Zeroed(), (std::vector<int>{0, 1})) << "X and Y zeroed where they stopped";
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
  EXPECT_TRUE(Boxes().empty());
  // Load drops the active map before the browse; a cancelled browse leaves none.
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
  bool browsed = false;
  for (const auto& r : t::Requests()) browsed = browsed || r.kind == "open";
  EXPECT_TRUE(browsed);
}

TEST_F(StartupHoming, HomeAndReturnGoesBackToWhereXAndYWere) {
  ControlDialog([&](plat::Window* d) {
    t::Click(t::Control(d, kSmHomeXYAndReturn));
    t::Click(t::Control(d, kSmClose));
  });
  // X and Y are zeroed where they stand before they leave, so their old place becomes position 0.
  // The second go-to can then return there with all targets at 0.
  EXPECT_EQ(driver.Zeroed(), (std::vector<int>{0, 1})) << "zeroed before the homing";
  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].moveFlags, FlagsOn({0, 1}));
  EXPECT_EQ(calls[1].targets, Values{});
  EXPECT_EQ(MotionControl_IsStageMapHomingCompleted(), 1);
}

}  // namespace
}  // namespace app
