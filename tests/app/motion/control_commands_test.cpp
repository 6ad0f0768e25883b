// The Motion Control window's commands as the window sends them on: the
// guards in their order, Stop All and Stop beside running moves, the locks,
// zeroing a tracking axis under the CAD overlay, operator mode, "Set
// current position", zero on centre point, "Output", and press-and-hold
// jogging, first against a recording controller and then on the stepper
// controller simulator. Moves are held running by the recording driver
// until the test lets them end; every wait is for an event with a deadline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/live_image_overlay.h"
#include "common/folders.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "frame/resources.h"
#include "motion/control_window.h"
#include "motion/control_window_hooks.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "motion/stepper_ctl.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "recording_driver.h"
#include "security/ids.h"
#include "security/password_hash.h"
#include "security/security.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "support/briskctl_peer.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// The upper bound for a wait and not a pause: WaitFor() is given a condition and this limit, so a
// generous value costs time only when something hangs.
constexpr int kDeadlineMs = 60000;
// The texts are compared whole, so they must match the program's wording to the letter, line
// breaks included. kRun, kAlign and kHome are looked for in message boxes, kLock and
// kOperatorModeSome on the status line.
constexpr const char* kRun = "You must first stop the program before giving any motion control commands.";
constexpr const char* kAlign =
    "You must wait for the Auto-Align operation to complete\nbefore giving any motion control commands.";
constexpr const char* kHome = "You cannot carry out this operation while the system is homing.";
constexpr const char* kLock = "Manual Axis Lock is enabled for this axis and prevents this operation.";
constexpr const char* kOperatorModeSome =
    "Operator Mode is enabled and prohibits this operation for at least one axis.";
constexpr const char* kZeroOnCenterCaption = "Zero on center point...";

// The hook that AutoAlign() installs reads this flag. Its lambda captures nothing, so the flag has
// to live outside the fixture.
std::atomic<int> gAutoAligning{0};

// Widens the text char by char, which is right for ASCII only. The status lines are compared as
// UTF-16.
std::u16string U(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Builds the draw request that an owner-drawn button sends when its selection changes. Jogging
// hangs on these requests, because a click is reported only after the button has come up.
plat::DrawItemStruct JogButton(unsigned id, unsigned state) {
  plat::DrawItemStruct item;
  item.ctlId = id;
  item.itemAction = plat::kOdaSelect;
  item.itemState = state;
  return item;
}
// The selected bit is what tells a press from a release; Release() sends the same request without
// it. Both carry the focus bit, so focus alone must not start a jog.
void Press(unsigned id) { MotionControl_OnJogButtonDraw(nullptr, JogButton(id, plat::kOdsSelected | plat::kOdsFocus)); }
void Release(unsigned id) { MotionControl_OnJogButtonDraw(nullptr, JogButton(id, plat::kOdsFocus)); }

// Enters where the window passes its commands on, so the guards are run through without a window
// being open.
void Command(unsigned id) { MotionControl_OnWindowCommand(nullptr, id); }

// Runs the commands against a recording driver in a root folder of its own. The stage model, the
// session, security and the overlay are shared by the whole process, so SetUp() brings what the
// tests rely on to a known state and TearDown() puts back what they change.
class ControlCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitWindowing();
    App_RegisterResources();
    // Process id and test name keep test programs that run side by side out of each other's
    // folders.
    root = fs::temp_directory_path() / ("qn_mc_commands_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Saved before a test can replace a hook; TearDown() puts this copy back.
    savedHooks = MotionControl_WindowOverlayHooks();
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;  // positions are stored as set
    MotionControl_Config().axisCount = 3;
    for (int a = 0; a < 3; ++a) MotionControl_AxisRecord(a).name = static_cast<char>('X' + a);
    // An abort left over from an earlier test could otherwise end the first move of this one.
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    MotionControl_SetDisplaySettings({});
    MotionControl_WindowValues() = {};
    SecurityManager_Reset();
    // The zero-on-centre question comes only when the overlay is no crosshair.
    LiveImageOverlay_SetKind(kOverlayNone);
    // The overlay tracks axis 0 as X and axis 1 as Y, with no offset. The zeroing test measures
    // the overlay's place from this start.
    DXFOverlay_SetStageAxisX(0);
    DXFOverlay_SetStageAxisY(1);
    DXFOverlay_ResetStageOffset();
    // A marker on the status line: as long as it is the current line, the command under test has
    // posted nothing.
    StatusBox_PostMessage("before");
  }
  void TearDown() override {
    // The order matters. Held moves are let go first, or the wait below would run to its deadline;
    // the driver is taken out only when no move is using it any more.
    driver.Release();
    t::WaitFor([] { return !MotionControl_IsMoving() && !MotionControl_IsHoming(); }, kDeadlineMs, "moves ended");
    MotionControl_EndButtonJogs();
    MotionControl_EndZeroOnCenterPoint();
    // The driver is a member of the fixture and is destroyed with it, so the program must not keep
    // a pointer to it beyond this test.
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetWindowOverlayHooks(savedHooks);
    Session_SetRunState(kRunStopped);
    Session_SetOperatorModeOn(false);
    OperatorMode_MutableState().permissions = {};
    Session_SetLiveVideoOn(false);
    SecurityManager_Reset();
    DataFile_Close();
    DXFOverlay_ResetStageOffset();
    MotionControl_SetDefaultStageModel();
    t::DisableResponder();
    fs::remove_all(root);
  }

  // Returns the texts of all message boxes since the responder was enabled, oldest first. The list
  // grows during a test, which is why the tests compare totals or look at back().
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.text);
    return out;
  }
  // Stores positions without a move, so the driver records nothing for it.
  static void Positions(float x, float y, float z) {
    MotionControl_StoreAxisPosition(0, x);
    MotionControl_StoreAxisPosition(1, y);
    MotionControl_StoreAxisPosition(2, z);
  }
  static std::vector<float> Positions() {
    return {MotionControl_GetAxisPosition(0), MotionControl_GetAxisPosition(1), MotionControl_GetAxisPosition(2)};
  }
  // A move that runs until the driver is released.
  void StartHeldMove() {
    // Hold() has to come before the start, or the move could end before the test looks at it.
    driver.Hold();
    // One entry for each of the 20 possible axes. Only the first is set, so axis 0 alone moves.
    const int32_t flags[20] = {1};
    const float targets[20] = {};
    const int32_t corrections[20] = {};
    float velocities[20] = {1.0f};
    MotionControl_StartAllAxisGoTo(nullptr, flags, targets, corrections, velocities);
    // Waits until the driver has the move, since the call above returns while it is running. The
    // count of exactly 1 needs an empty record, which EndHeldMoves() leaves behind.
    ASSERT_TRUE(t::WaitFor([this] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held move"));
  }
  // The recording driver sees homing as a go-to as well, so the same count tells that it has
  // begun.
  void StartHeldHoming() {
    driver.Hold();
    MotionControl_StartHoming(nullptr, 0, 0, 0);
    ASSERT_TRUE(t::WaitFor([this] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held homing"));
    ASSERT_EQ(MotionControl_IsHoming(), 1);
  }
  void EndHeldMoves() {
    driver.Release();
    ASSERT_TRUE(t::WaitFor([] { return !MotionControl_IsMoving() && !MotionControl_IsHoming(); }, kDeadlineMs,
                           "moves ended"));
    // Clears the recorded go-tos, so the next held move can wait for a count of 1 again. The jog
    // stops stay on record, and the test for stopping one axis relies on that.
    driver.Forget();
    MotionControl_ClearAbortFlag();
  }
  static void AutoAlign(int running) {
    gAutoAligning.store(running);
    // Takes a copy of the hooks, changes one entry and sets them again, so the other hooks stay as
    // they were.
    MotionWindowOverlayHooks h = MotionControl_WindowOverlayHooks();
    h.isAutoAlignRunning = [] { return gAutoAligning.load(); };
    MotionControl_SetWindowOverlayHooks(h);
  }
  // Protection on with a password; the next prompt is cancelled.
  void RefuseNextPassword() {
    SecurityManagerState s;
    s.protectionOn = 1;
    s.passwordRecord = PasswordHash_Make("abc", 1000);
    // A fatal assertion in a helper leaves only the helper. The callers therefore wrap these
    // helpers in ASSERT_NO_FATAL_FAILURE to end the test too.
    ASSERT_EQ(SecurityManager_Commit(nullptr, s), 1);
    // Registered ahead of the command, because the prompt opens while the command is being
    // handled.
    t::OnDialog(kPasswordPromptDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdCancel)); });
    t::Answer("messagebox", 1);  // "Operation aborted"
  }

  fs::path root;
  RecordingDriver driver;
  MotionWindowOverlayHooks savedHooks;
};

// The guards of a stage command refuse in their order: a program run, an
// auto-align, homing, and last a move, silently; none changes a position.
TEST_F(ControlCommands, GuardsRefuseInTheirOrderAndChangeNothing) {
  // Homing, a run and an auto-align all hold at once in the first command. They are then lifted
  // one by one, so each box names the foremost guard still standing.
  ASSERT_NO_FATAL_FAILURE(StartHeldHoming());
  for (int i = 0; i < 3; ++i) t::Answer("messagebox", 1);
  Session_SetRunState(kRunRunning);
  AutoAlign(1);
  Command(kCmdWinSetZero);
  Session_SetRunState(kRunStopped);
  Command(kCmdWinSetZero);
  AutoAlign(0);
  Command(kCmdWinSetZero);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kRun, kAlign, kHome}));
  EXPECT_TRUE(driver.Zeroed().empty());
  ASSERT_NO_FATAL_FAILURE(EndHeldMoves());

  Positions(1.0f, 2.0f, 3.0f);

  ASSERT_NO_FATAL_FAILURE(StartHeldMove());
  Command(kCmdWinSetZero);
  EXPECT_EQ(Boxes().size(), 3u) << "a running move refuses without a word";
  EXPECT_EQ(Positions(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
  ASSERT_NO_FATAL_FAILURE(EndHeldMoves());

  // The same command now goes through, which shows that the refusals before came from the guards
  // and not from a command without effect.
  Command(kCmdWinSetZero);
  EXPECT_EQ(Positions(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ControlCommands, StopAllStopsBesideAnyMoveAndIsRefusedOnlyDuringARun) {
  for (bool homing : {false, true}) {
    SCOPED_TRACE(homing ? "homing" : "a move");
    ASSERT_NO_FATAL_FAILURE(homing ? StartHeldHoming() : StartHeldMove());
    // Compared with the count before, so requests from the round or test before do not matter.
    const int before = MotionControl_StopAllRequestCount();
    Session_SetRunState(kRunRunning);
    t::Answer("messagebox", 1);
    Command(kCmdWinStopAll);
    EXPECT_EQ(MotionControl_StopAllRequestCount(), before);
    EXPECT_EQ(Boxes().back(), kRun);
    Session_SetRunState(kRunStopped);
    Command(kCmdWinStopAll);
    // The move or the homing is still held here, so the request was accepted beside it.
    EXPECT_EQ(MotionControl_StopAllRequestCount(), before + 1);
    ASSERT_NO_FATAL_FAILURE(EndHeldMoves());
  }
  // One box a round, both from the refusal during a run; the accepted Stop All shows none.
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ControlCommands, StopOfOneAxisWorksDuringAMoveButNotWhileHoming) {
  ASSERT_NO_FATAL_FAILURE(StartHeldMove());
  // Axis 1 is stopped while the held move drives axis 0, so the stop reaches the axis of the
  // button and not the one that is moving.
  Command(kCmdWinStopBase + 1);
  EXPECT_EQ(driver.JogStops(), std::vector<int>{1});
  ASSERT_NO_FATAL_FAILURE(EndHeldMoves());

  ASSERT_NO_FATAL_FAILURE(StartHeldHoming());
  t::Answer("messagebox", 1);
  Command(kCmdWinStopBase + 1);
  // Still the single stop from the first half, so the command during homing did not reach the
  // driver.
  EXPECT_EQ(driver.JogStops(), std::vector<int>{1});
  EXPECT_EQ(Boxes(), std::vector<std::string>{kHome});
}

TEST_F(ControlCommands, PressAndHoldJogsAtTheSelectedSpeedAndEndButtonJogsStopsAHeldAxis) {
  AxisMotionSettings& s = MotionControl_ActiveAxisSettings(1);
  // The three speeds differ, and axis 2 has its own fast speed. The recorded jog thus shows both
  // which speed was selected and whose settings were used.
  s.jogSlow = 0.1f, s.jogMedium = 0.7f, s.jogFast = 2.0f;
  MotionControl_ActiveAxisSettings(2).jogFast = 3.0f;
  Command(kCmdWinMedium);
  Press(kCmdWinPlusBase + 1);
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 1);
  // A recorded jog is the axis, the speed and the direction: 1 for plus and, further down, 0 for
  // minus.
  EXPECT_EQ(driver.Jogs(), (std::vector<RecordingDriver::Jog>{{1, 0.7f, 1}}));
  Release(kCmdWinPlusBase + 1);
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  EXPECT_EQ(driver.JogStops(), std::vector<int>{1});

  // The release that never comes: the window closes or a program starts.
  Command(kCmdWinFast);
  Press(kCmdWinMinusBase + 2);
  EXPECT_EQ(driver.Jogs().back(), (RecordingDriver::Jog{2, 3.0f, 0}));
  // Stands in for the missing release: the axis is stopped and forgotten, so the release that
  // comes late finds no jog to end.
  MotionControl_EndButtonJogs();
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{1, 2}));
  Release(kCmdWinMinusBase + 2);
  EXPECT_EQ(driver.JogStops().size(), 2u) << "a late release stops nothing more";
  EXPECT_TRUE(Boxes().empty());
}

// The click that follows the release reports the lock; press and release
// neither start nor stop anything.
TEST_F(ControlCommands, APlusOfALockedAxisNeitherStartsNorStopsAndReportsTheLockAfterTheRelease) {
  MotionControl_SetAxisLocked(0, 1);
  Press(kCmdWinPlusBase);
  EXPECT_EQ(StatusBox_CurrentLine(), u"before");
  Release(kCmdWinPlusBase);
  // The window sends this click once the button is up. The lock is reported here and not at the
  // press, where the status line still shows the marker.
  Command(kCmdWinPlusBase);
  EXPECT_TRUE(driver.Jogs().empty());
  EXPECT_TRUE(driver.JogStops().empty());
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  EXPECT_EQ(StatusBox_CurrentLine(), U(kLock));
}

TEST_F(ControlCommands, ZeroingATrackingAxisKeepsTheOverlayOnThePartUnlessThePasswordIsRefused) {
  CadOverlaySettings overlay = DXFOverlay_GetOverlaySettings();
  overlay.followStage = 1;
  DXFOverlay_SetOverlaySettings(overlay);
  // Sends the point (0, 0) through the stage-follow offset at the current positions. The result
  // depends on both the positions and the stored offset, so it stays the same only if a change of
  // one is made up by the other.
  const auto whereOverlayIs = [] {
    double point[2] = {0.0, 0.0};
    const float* positions = MotionControl_GetAxisPositions();
    DXFOverlay_ApplyStageFollowOffset(point, positions);
    return std::vector<double>{point[0], point[1]};
  };
  Positions(5.0f, 7.0f, 1.0f);
  const std::vector<double> before = whereOverlayIs();

  ASSERT_NO_FATAL_FAILURE(RefuseNextPassword());
  Command(kCmdWinZeroAxisBase + 0);
  EXPECT_EQ(Positions(), (std::vector<float>{5.0f, 7.0f, 1.0f}));
  float ox = 0.0f, oy = 0.0f;
  DXFOverlay_GetStageOffset(&ox, &oy);
  // A refused zeroing must leave the offset alone too. Were it adjusted before the password was
  // asked for, the overlay would jump although the stage reading stayed at 5.
  EXPECT_EQ(ox, 0.0f);

  // Takes the protection off again, so the same command runs without a prompt.
  SecurityManager_Reset();
  Command(kCmdWinZeroAxisBase + 0);
  EXPECT_EQ(Positions(), (std::vector<float>{0.0f, 7.0f, 1.0f}));
  // The X reading has dropped from 5 to 0, so the stored offset has to make up for those 5 for the
  // overlay to stay on the part.
  EXPECT_EQ(whereOverlayIs(), before);
  Command(kCmdWinSetZero);
  EXPECT_EQ(Positions(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  // Zeroing all axes must also make up for Y, which went from 7 to 0, without counting X a second
  // time.
  EXPECT_EQ(whereOverlayIs(), before);
}

TEST_F(ControlCommands, SetZeroInOperatorModeZeroesThePermittedAxesAndSaysSoOnce) {
  Session_SetOperatorModeOn(true);
  OperatorModePermissions& p = OperatorMode_MutableState().permissions;
  p.restrictAxes = 1;
  // X and Z are permitted and Y is not. With the gap in the middle, a loop that stopped at the
  // first prohibited axis would leave Z at 3.
  p.axisPermit = {1, 0, 1};
  Positions(1.0f, 2.0f, 3.0f);
  Command(kCmdWinSetZero);
  EXPECT_EQ(Positions(), (std::vector<float>{0.0f, 2.0f, 0.0f}));
  EXPECT_EQ(StatusBox_CurrentLine(), U(kOperatorModeSome));
  // The marker is still the line before, so the message was posted once and not once for every
  // axis.
  EXPECT_EQ(StatusBox_PreviousLine(), u"before");

  StatusBox_PostMessage("before");
  // A command for a single prohibited axis does nothing at all, and its message lacks the words
  // about at least one axis.
  Command(kCmdWinZeroAxisBase + 1);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 2.0f);
  EXPECT_EQ(StatusBox_CurrentLine(), u"Operator Mode is enabled and prohibits this operation.");
}

// The second opening shows what was typed the first time, not the
// positions; a field that is no number keeps its axis where it is.
TEST_F(ControlCommands, SetCurrentPositionShowsTheValuesTypedFirstAndATypoSetsNothing) {
  Positions(4.0f, 5.0f, 6.0f);
  t::OnDialog(kSetPositionDialog, [](plat::Window* d) {
    t::Type(t::Control(d, kSetFieldBase + 0), "1.5");
    // A decimal comma makes the whole field invalid. It must not be read as 1, so Y keeps its 5
    // while X and Z are set.
    t::Type(t::Control(d, kSetFieldBase + 1), "1,5");
    t::Type(t::Control(d, kSetFieldBase + 2), "-2");
    t::Click(t::Control(d, plat::kIdOk));
  });
  Command(kCmdWinSet);
  EXPECT_EQ(Positions(), (std::vector<float>{1.5f, 5.0f, -2.0f}));

  // Positions unlike anything typed, so the fields of the second opening show whether they were
  // filled from the positions or from the earlier entries.
  Positions(9.0f, 9.0f, 9.0f);
  std::vector<std::string> shown;
  t::OnDialog(kSetPositionDialog, [&shown](plat::Window* d) {
    for (int a = 0; a < 3; ++a) shown.push_back(t::Text(t::Control(d, kSetFieldBase + a)));
    shown.push_back(t::Text(t::Control(d, kSetLabelBase + 1)));
    // With axisCount at 3 the dialog has no field for a fourth axis, and looking for it gives
    // null.
    shown.push_back(t::Control(d, kSetFieldBase + 3) == nullptr ? "no row 4" : "row 4");
    t::Click(t::Control(d, plat::kIdCancel));
  });
  Command(kCmdWinSet);
  // The field with the typo comes back as 0.0000, neither the text typed nor the position.
  EXPECT_EQ(shown, (std::vector<std::string>{"1.5000", "0.0000", "-2.0000", "  Y:", "no row 4"}));
  EXPECT_EQ(Positions(), (std::vector<float>{9.0f, 9.0f, 9.0f}));
  EXPECT_TRUE(Boxes().empty());
}

// A rotary axis in degrees/minutes/seconds reads each part as a number.
TEST_F(ControlCommands, SetCurrentPositionReadsDegreesMinutesSecondsOfARotaryAxis) {
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();  // it converts the angles
  Units_SetUnits(kUnitMillimeter, kAngleDms);
  MotionControl_AxisRecord(2).rotary = 1;
  struct Case {
    const char* typed;
    float expected;
  };
  // 12/30/0 is 12 + 30/60 = 12.5, and 1/15/36 is 1 + 15/60 + 36/3600 = 1.26. A lone 7 counts as
  // whole degrees. The last two entries are invalid and must keep the 7 of the case before them,
  // so the order of the cases matters.
  const Case cases[] = {{"12/30/0", 12.5f}, {"1/15/36", 1.26f}, {"7", 7.0f}, {"12/x/0", 7.0f}, {"1/2/3/4", 7.0f}};
  for (const Case& c : cases) {
    t::OnDialog(kSetPositionDialog, [&c](plat::Window* d) {
      t::Type(t::Control(d, kSetFieldBase + 2), c.typed);
      t::Click(t::Control(d, plat::kIdOk));
    });
    Command(kCmdWinSet);
    EXPECT_NEAR(MotionControl_GetAxisPosition(2), c.expected, 1e-4f) << c.typed;
  }
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
}

TEST_F(ControlCommands, ZeroOnCenterPointSetsTheMidpointAndASecondStartIsIgnored) {
  t::OnDialog(kCrosshairQuestionDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdOk)); });
  Command(kCmdWinZeroOnCenter);
  // The command has returned and the dialog is still open, so it is modeless; the stage can be
  // moved between the two marks.
  plat::Window* dialog = t::FindWindow(nullptr, kZeroOnCenterCaption);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(t::Text(t::Control(dialog, kZeroOnCenterPrompt)), "Pick First Point.");
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);

  // No reply to the crosshair question is lined up this time, since a running procedure must not
  // ask it again.
  Command(kCmdWinZeroOnCenter);  // no second question, no second dialog
  int open = 0;
  for (const auto& w : t::TopLevelWindows()) open += w.caption == kZeroOnCenterCaption ? 1 : 0;
  EXPECT_EQ(open, 1);

  Positions(10.0f, 2.0f, 0.0f);
  t::Click(t::Control(dialog, kZeroOnCenterMark));
  EXPECT_EQ(t::Text(t::Control(dialog, kZeroOnCenterPrompt)), "Pick Second Point.");
  // The midpoint of (10, 2) and (30, 6) is (20, 4). It becomes the new zero, so the stage standing
  // at (30, 6) then reads 30 - 20 = 10 and 6 - 4 = 2.
  Positions(30.0f, 6.0f, 0.0f);
  t::Click(t::Control(dialog, kZeroOnCenterMark));
  // The second mark finishes the procedure and closes the dialog; the old pointer to it must not
  // be used after this.
  EXPECT_EQ(t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 10.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(1), 2.0f);
  EXPECT_TRUE(Boxes().empty());

  // Ended, it starts again; "Cancel" aborts it, and so does the window closing.
  t::OnDialog(kCrosshairQuestionDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdOk)); });
  Command(kCmdWinZeroOnCenter);
  ASSERT_NE(dialog = t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
  t::Answer("messagebox", 1);
  t::Click(t::Control(dialog, plat::kIdCancel));
  EXPECT_EQ(t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
  ASSERT_EQ(t::Requests().back().text, "Operation aborted.");
  EXPECT_EQ(t::Requests().back().caption, "Quarnel(r) ZoZuza");

  t::OnDialog(kCrosshairQuestionDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdOk)); });
  Command(kCmdWinZeroOnCenter);
  ASSERT_NE(t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
  // The call made when the window closes; it has to take the dialog down without a click in it.
  MotionControl_EndZeroOnCenterPoint();
  EXPECT_EQ(t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
}

TEST_F(ControlCommands, TheCrosshairQuestionCancelledStartsNothing) {
  t::OnDialog(kCrosshairQuestionDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdCancel)); });
  Command(kCmdWinZeroOnCenter);
  EXPECT_EQ(t::FindWindow(nullptr, kZeroOnCenterCaption), nullptr);
  // Live video comes on only after the question is answered with OK, so a cancel leaves it off.
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
}

TEST_F(ControlCommands, OutputWritesThePositionsToTheOpenDataFile) {
  // Without an open data file the command shows a box instead of writing, and the box needs its
  // answer ready beforehand.
  t::Answer("messagebox", 1);
  Command(kCmdWinOutput);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"To output the current stage position,\nyou must first open a data file."});

  const fs::path file = root / "stage.TXT";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  ASSERT_EQ(DataFile_IsOpen(), 1);
  Positions(1.0f, -2.25f, 3.0f);
  Command(kCmdWinOutput);
  std::stringstream text;
  // The file is read while the program still has it open, so the line must have reached it by the
  // time the command returns.
  text << std::ifstream(file).rdbuf();
  // One line for the three axes: four decimals, single blanks between them and a CR LF end.
  EXPECT_EQ(text.str(), "1.0000 -2.2500 3.0000\r\n");
  EXPECT_EQ(Boxes().size(), 1u);
}

// The press sends the jog at the selected speed as a direct start would,
// the release the stop; a program start while the button is held stops the
// axis too.
TEST_F(ControlCommands, JoggingOnTheStepperSimulator) {
  constexpr int kComPort = 8;
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(kComPort, {"--axes", "XY"}), "");
  // Takes the recording driver out, so the commands run through the real stepper code to the
  // simulator.
  MotionControl_SetDriverForTest(nullptr);
  MotionControlConfig& c = MotionControl_Config();
  c.controllerType = kControllerBuiltInStepper;
  c.motorControllerPresent = 1;
  c.comPort = kComPort;
  c.encoderBoardPresent = 0;
  // Two axes, to match the X and Y that the simulator was started with.
  c.axisCount = 2;
  for (int i = 0; i < 2; ++i) {
    StageAxisRecord& r = MotionControl_AxisRecord(i);
    r.motorized = 1;
    r.threadsPerInch = 10.0f;
    r.hasEncoder = 0;
  }
  // The same 2.0 that the direct start below passes, so the two transcripts can be compared as
  // text.
  MotionControl_ActiveAxisSettings(0).jogFast = 2.0f;
  // Comes after the settings above, as the port and the axis data have to be in place when the
  // controller is set up.
  StepperCtl_Initialize(nullptr);
  // The bytes sent since `mark` up to the end of the line holding `until`.
  const auto linesSince = [&peer](size_t mark, const std::string& until) {
    std::string got;
    t::WaitFor(
        [&] {
          got = peer.Transcript().substr(mark);
          const size_t at = got.find(until);
          // The line's end is searched for only once `until` has arrived; before that, npos is
          // passed on and the wait continues. A line still being sent is thus not taken for a
          // whole one.
          const size_t end = at == std::string::npos ? at : got.find('\n', at);
          if (end == std::string::npos) return false;
          // Cuts off what came in behind the line, so the result does not depend on how much the
          // simulator had already received.
          got.resize(end + 1);
          return true;
        },
        kDeadlineMs, until.c_str());
    return got;
  };

  // What a direct start at the fast speed sends.
  size_t mark = peer.Transcript().size();
  MotionControl_StartContinuousMotion(nullptr, 0, 2.0f, 1);
  const std::string direct = linesSince(mark, "XM");
  MotionControl_StopContinuousMotion(nullptr, 0);
  // Waits for the stop to go out, or its bytes could land behind the next mark and spoil the
  // comparison.
  linesSince(mark, "X@\n");

  Command(kCmdWinFast);
  // Taken after the speed command and right before the press, so the capture holds only what the
  // press sends.
  mark = peer.Transcript().size();
  Press(kCmdWinPlusBase);
  EXPECT_EQ(linesSince(mark, "XM"), direct);
  mark = peer.Transcript().size();
  Release(kCmdWinPlusBase);
  EXPECT_NE(linesSince(mark, "X@\n").find("X@\n"), std::string::npos);

  mark = peer.Transcript().size();
  Press(kCmdWinMinusBase);
  const std::string back = linesSince(mark, "XM");
  // Compares XM together with the one character behind it, which has to differ between the two
  // directions.
  EXPECT_NE(back.substr(back.find("XM"), 3), direct.substr(direct.find("XM"), 3)) << "the other way";
  mark = peer.Transcript().size();
  // No release is sent for the held minus button; the stop must come from this call alone.
  MotionControl_EndButtonJogs();
  EXPECT_NE(linesSince(mark, "X@\n").find("X@\n"), std::string::npos);
  // The controller is shut down while the simulator is still there to talk to, and only then is
  // the simulator stopped.
  StepperCtl_Shutdown();
  peer.Stop();
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ControlCommands, BothMenusCarryTheCommandsAndTheFloatingOneHoldsTheFivePopups) {
  plat::Menu* bar = plat::LoadMenu(nullptr, kMotionControlMenu);
  plat::Menu* floating = plat::LoadMenu(nullptr, kMotionControlFloatingMenu);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(floating, nullptr);
  ASSERT_EQ(plat::GetMenuItemCount(floating), 1);
  // The floating menu has a single top entry, and the five popups hang below it. Going one level
  // down lets the same checks serve both menus.
  plat::Menu* popups = plat::GetSubMenu(floating, 0);
  for (plat::Menu* menu : {bar, popups}) {
    ASSERT_EQ(plat::GetMenuItemCount(menu), 5);
    EXPECT_EQ(plat::GetMenuString(menu, 0, plat::kMfByPosition), "Settings");
    EXPECT_EQ(plat::GetMenuString(menu, kCmdWinCorrectionCoefficients, plat::kMfByCommand),
              "&Corrrection Coefficients...");
    // The ids count from 0 and the captions from 1, so base + 19 is system number 20.
    EXPECT_EQ(plat::GetMenuString(menu, kCmdCoordinateSystemBase + 19, plat::kMfByCommand), "Coordinate System #20");
    EXPECT_EQ(plat::GetMenuItemCount(plat::GetSubMenu(menu, 2)), 21);
    for (unsigned id : {kCmdWinLec, kCmdWinSquareness})
      EXPECT_EQ(plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed, plat::kMfGrayed) << id;
    EXPECT_EQ(plat::GetMenuState(menu, kCmdWinDiagnostics, plat::kMfByCommand) & plat::kMfGrayed, 0u);
  }
  // `popups` is a submenu of `floating`, so it is not destroyed on its own.
  plat::DestroyMenu(bar);
  plat::DestroyMenu(floating);
}

}  // namespace
}  // namespace app
