// The Motion Control window itself, offscreen: its size in both layouts, a
// layout switch, the read-outs (d/m/s, the pixel unit), the colours of the
// press-and-hold signs, the "Go To..." fields read in the C locale (a typo
// leaves the target), read-outs and run hooks called from other threads,
// the menu states it sets and its life cycle. The stage has no controller
// (type "None"): positions are what the test stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/motion/config_fixture.h"
#include "app/motion/recording_driver.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "settings/units.h"

namespace app {
namespace {

namespace t = plat::test;
using plat::Window;

// Upper bound in milliseconds, one minute, for waits on work that another thread or a posted
// message completes.
constexpr int kDeadlineMs = 60000;

// Fixture that gives each test a closed window, two axes, no controller, millimetres and degrees.
// The configuration, units, display settings and go-to targets live outside the fixture object, so
// SetUp has to write them and TearDown has to put them back, or one test's values would reach the
// next.
class MotionControlWindow : public motiontest::StageConfiguration {
 protected:
  // gtest runs this once for the suite. It hides the base version of the same name, so that one
  // has to be called explicitly.
  static void SetUpTestSuite() {
    StageConfiguration::SetUpTestSuite();
    NXR_Initialize();  // d/m/s conversions
    LoadDesktopGeometry();
  }
  void SetUp() override {
    StageConfiguration::SetUp();
    // The units are read before Units_SetUnits overwrites them; TearDown needs these values to
    // restore the setting.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.controllerType = kControllerNone;
    c.encoderBoardPresent = 0;
    c.axisCount = 2;
    MotionControl_SetDisplaySettings({});
    for (float& target : MotionControl_WindowValues().goToTargets) target = 0.0f;
  }
  void TearDown() override {
    // The window goes first, while the units, stage model and configuration it was opened with are
    // still in place. The base class is torn down last, mirroring SetUp.
    MotionControl_ShutdownWindow();
    MotionControl_SetDisplaySettings({});
    MotionControl_ResetDerivedAxisFlagsForTest();
    Units_SetUnits(linearUnit, angleUnit);
    MotionControl_SetDefaultStageModel();
    StageConfiguration::TearDown();
  }

  // Opens the window with the given number of axes. It goes through the toggle, so the window must
  // be closed beforehand: a call while it is open would close it and return null. This is why
  // tests that open more than once shut the window down in between. The derived flags are updated
  // after the axis count is written and before the window is built.
  static Window* Open(int axes) {
    MotionControl_Config().axisCount = axes;
    MotionControl_UpdateDerivedAxisFlags();
    MotionControl_ToggleWindow(nullptr, nullptr);
    return MotionControl_GetWindow();
  }
  // Looks the control up in the current window on each call, so it stays usable after a layout
  // switch or a reopening. The tests also rely on null for an id that the present layout does not
  // create.
  static Window* Item(int id) { return t::Control(MotionControl_GetWindow(), id); }
  // The outer rectangle in screen coordinates: left and top give the window's place, the
  // differences give its size.
  static plat::Rect Frame() {
    plat::Rect r{};
    plat::GetWindowRect(MotionControl_GetWindow(), &r);
    return r;
  }

  // The size the window should have, from the desktop's character metrics
  // and the system's frame and menu metrics: the classic height less the
  // title bar and borders our frames do not hold.
  static plat::Size Expected(int axes, bool autoFocus, bool expanded) {
    plat::Dc* dc = plat::GetDc(nullptr);
    plat::TextMetrics tm;
    plat::GetTextMetrics(dc, &tm);
    plat::ReleaseDc(nullptr, dc);
    // At least one axis is counted, so with no axes the formula still reserves a row.
    const double cw = tm.aveCharWidth, ch = tm.height, n = std::max(axes, 1);
    const double fw = plat::GetSystemMetrics(plat::kSmCxFrame), fh = plat::GetSystemMetrics(plat::kSmCyFrame);
    const double mh = plat::GetSystemMetrics(plat::kSmCyMenu);
    const double titleAndBorders =
        plat::GetSystemMetrics(plat::kSmCyCaption) + 2 * plat::GetSystemMetrics(plat::kSmCyFixedFrame);
    // The "Focus" column adds 4.5 character widths plus 20 pixels, in both layouts.
    const double wx = autoFocus ? 4.5 : 0, px = autoFocus ? 20 : 0;
    // Expanded rows are twice as high as standard ones, 2.8 character heights against 1.4. With 3
    // axes and a character height of 16, the n + 3 = 6 rows take 268.8 pixels here and 134.4 in
    // the standard layout. The sum stays in floating point and is cut to whole pixels once, at the
    // end; cutting each term would drift by some pixels.
    if (expanded)
      return {static_cast<int>(2 * fw + (64 + wx) * cw + px),
              static_cast<int>(fh + (n + 3) * 2 * 1.4 * ch + 3 * mh + 6.5 * ch - titleAndBorders)};
    // The standard layout is two character widths wider than the expanded one, but adds only 2
    // character heights below its rows instead of 6.5.
    return {static_cast<int>(2 * fw + (64 + wx) * cw + 2 * cw + px),
            static_cast<int>(fh + (n + 3) * 1.4 * ch + 3 * mh + 2 * ch - titleAndBorders)};
  }

  // The colours a "+"/"-" button's inside holds, drawn or not yet.
  static bool Holds(Window* button, plat::Color rgb) {
    int w = 0, h = 0;
    // Grab returns the pixels row by row, so pixel (x, y) is at y * w + x. The loops leave out a
    // border of two pixels, so the button's edge cannot pass for the sign, and only an exact
    // colour match counts.
    const std::vector<std::uint32_t> px = t::Grab(button, &w, &h);
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < w - 2; ++x)
        if (px[static_cast<size_t>(y * w + x)] == rgb) return true;
    return false;
  }

  // The units found by SetUp, kept for TearDown.
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(MotionControlWindow, SizeFollowsTheAxesTheAutoFocusColumnAndTheLayout) {
  struct Case {
    const char* name;
    int axes;
    bool autoFocus, expanded;
  };
  const Case cases[] = {{"one axis reserves one row plus three", 1, false, false},
                        {"twenty axes", 20, false, false},
                        {"auto-focus axis widens", 3, true, false},
                        {"expanded", 3, false, true},
                        {"expanded with auto-focus", 2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The auto-focus flag set below sits in the stage model, so each case starts from the default
    // model; otherwise the "Focus" column of one case would widen the window of the next.
    MotionControl_SetDefaultStageModel();
    // Written after the default model is set, so these two values hold whatever that model
    // contains.
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_ResetDerivedAxisFlagsForTest();
    // Axis records count from 0 and rows from 1. With three axes the flag goes to record 2, which
    // is row 3, the one row expected to have a "Focus" button below.
    if (c.autoFocus) MotionControl_AxisRecord(c.axes - 1).canAutoFocus = 1;
    MotionControlDisplaySettings display;
    display.expanded = c.expanded ? 1 : 0;
    MotionControl_SetDisplaySettings(display);
    ASSERT_NE(Open(c.axes), nullptr);
    const plat::Rect r = Frame();
    const plat::Size want = Expected(c.axes, c.autoFocus, c.expanded);
    EXPECT_EQ(r.right - r.left, want.cx);
    EXPECT_EQ(r.bottom - r.top, want.cy);
    EXPECT_EQ(t::Text(MotionControl_GetWindow()), "Motion control");
    // Every row has its controls, and only auto-focus axes a "Focus".
    for (int k = 1; k <= c.axes; ++k) {
      EXPECT_NE(Item(kMcwPositionBase + k), nullptr) << k;
      EXPECT_NE(Item(kMcwTargetBase + k), nullptr) << k;
      EXPECT_EQ(Item(kMcwFocusBase + k) != nullptr, c.autoFocus && k == c.axes) << k;
    }
    // There is no row past the last axis, and the forward buttons exist only in the expanded
    // layout.
    EXPECT_EQ(Item(kMcwPositionBase + c.axes + 1), nullptr);
    EXPECT_EQ(Item(kMcwForwardBase + 1) != nullptr, c.expanded);
    // Closed here so that the next case's Open toggles the window open rather than shut.
    MotionControl_ShutdownWindow();
  }
}

// Our frame's size holds no title bar: the window must not keep the room a
// classic title bar took as an empty band under its lowest group box.
TEST_F(MotionControlWindow, TheGroupsEndNearTheBottomEdge) {
  struct Case {
    const char* name;
    int axes;
    bool expanded, lockColumn;
  };
  const Case cases[] = {{"standard, one axis", 1, false, false},
                        {"standard, lock column", 3, false, true},
                        {"expanded", 2, true, false},
                        {"expanded, lock column", 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionControlDisplaySettings display;
    display.expanded = c.expanded ? 1 : 0;
    display.lockColumn = c.lockColumn ? 1 : 0;
    MotionControl_SetDisplaySettings(display);
    Window* w = Open(c.axes);
    ASSERT_NE(w, nullptr);
    plat::Rect client{};
    plat::GetClientRect(w, &client);
    int lowest = 0;
    for (int id : {kMcwPositionGroup, kMcwMoveGroup, kMcwGoToGroup, kMcwPointGroup}) {
      Window* group = Item(id);
      // A layout need not have all four groups; those it lacks are skipped.
      if (!group) continue;
      plat::Rect r{};
      plat::GetWindowRect(group, &r);
      // GetWindowRect answers in screen coordinates, while the client rectangle starts at 0. The
      // bottom edge is converted before the two are compared.
      plat::Point bottom{r.left, r.bottom};
      plat::ScreenToClient(w, &bottom);
      lowest = std::max(lowest, bottom.y);
    }
    // Shows that at least one group was found. With none, lowest would stay 0 and the whole client
    // height would be reported as an empty band.
    ASSERT_GT(lowest, 0);
    // A margin like the one above the groups, not a band of menu heights.
    const int below = client.bottom - lowest;
    EXPECT_GE(below, 0) << "the groups are cut";
    EXPECT_LE(below, plat::GetSystemMetrics(plat::kSmCyMenu)) << "an empty band of " << below << " pixels";
    MotionControl_ShutdownWindow();
  }
}

TEST_F(MotionControlWindow, LayoutSwitchKeepsTheCornerAndTheMode) {
  Window* w = Open(3);
  ASSERT_NE(w, nullptr);
  // The two zeros are a size that kSwpNoSize makes the call ignore; only the place changes.
  plat::SetWindowPos(w, nullptr, 140, 90, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  t::Pump();
  const plat::Rect before = Frame();

  MotionControlDisplaySettings display = MotionControl_GetDisplaySettings();
  display.expanded = 1;
  display.continuous = 1;
  MotionControl_SetDisplaySettings(display);
  // The new settings are stored first, because the relayout builds the window from them. From here
  // on controls are looked up again by id instead of through pointers taken earlier.
  MotionControl_RelayoutWindow();
  plat::Rect r = Frame();
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.top, before.top);
  EXPECT_EQ(r.bottom - r.top, Expected(3, false, true).cy);
  // Continuous mode swaps the usable controls: the forward buttons work, while "+" and "Go All"
  // are greyed.
  EXPECT_TRUE(t::IsChecked(Item(kCmdWinContinuous)));
  EXPECT_FALSE(t::IsChecked(Item(kCmdWinPointToPoint)));
  EXPECT_TRUE(t::IsEnabled(Item(kMcwForwardBase + 2)));
  EXPECT_FALSE(t::IsEnabled(Item(kMcwPlusBase + 2)));
  EXPECT_FALSE(t::IsEnabled(Item(kCmdWinGoAll)));

  display.expanded = 0;
  MotionControl_SetDisplaySettings(display);
  MotionControl_RelayoutWindow();
  r = Frame();
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.top, before.top);
  EXPECT_EQ(r.bottom - r.top, Expected(3, false, false).cy);
  // The mode outlives the switch back to the standard layout. The forward buttons are gone there,
  // yet "+" and "Go All" stay greyed, because the mode and not the layout decides that.
  EXPECT_EQ(MotionControl_GetDisplaySettings().continuous, 1);
  EXPECT_EQ(Item(kMcwForwardBase + 1), nullptr);
  EXPECT_FALSE(t::IsEnabled(Item(kCmdWinGoAll)));
  EXPECT_FALSE(t::IsEnabled(Item(kMcwPlusBase + 1)));
}

TEST_F(MotionControlWindow, LockColumnShowsEachAxisLock) {
  // Axis locks count from 0 and lock boxes from 1, so axis 1 is shown by box 2.
  MotionControl_SetAxisLocked(1, 1);
  MotionControlDisplaySettings display;
  display.lockColumn = 1;
  MotionControl_SetDisplaySettings(display);
  ASSERT_NE(Open(2), nullptr);
  ASSERT_NE(Item(kMcwLockLabel), nullptr);
  EXPECT_FALSE(t::IsChecked(Item(kMcwPointLockBase + 1)));
  EXPECT_TRUE(t::IsChecked(Item(kMcwPointLockBase + 2)));
  // The lock changes while the window is open; MotionControl_ShowLockBoxes then brings the boxes
  // in line with the stored locks.
  MotionControl_SetAxisLocked(1, 0);
  MotionControl_ShowLockBoxes();
  EXPECT_FALSE(t::IsChecked(Item(kMcwPointLockBase + 2)));
}

TEST_F(MotionControlWindow, ReadOutsInTheUnitsOfEachAxis) {
  struct Case {
    const char* name;
    int linear, angle;
    float position, target;
    const char* positionText;
    const char* targetText;
  };
  // 12.99999 degrees is 12 degrees, 59 minutes and 59.964 seconds. The seconds round to 60, which
  // must carry through minutes into degrees and give "13/0/0", never "12/59/60". The target 12.5
  // is half a degree over 12, hence "12/30/0".
  const Case cases[] = {
      {"rotary in d/m/s rounds up to whole degrees", kUnitMillimeter, kAngleDms, 12.99999f, 12.5f, "13/0/0",
       "12/30/0"},
      {"rotary in degrees", kUnitMillimeter, kAngleDegrees, 12.5f, 1.0f, "12.5000", "1.0000"},
  };
  // Record 2 is row 3, the row whose texts the loop reads. It is made rotary before the window
  // opens.
  MotionControl_AxisRecord(2).rotary = 1;
  ASSERT_NE(Open(3), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Units_SetUnits(c.linear, c.angle);
    // Storing a position or a target changes only the value; the refresh below writes the texts.
    MotionControl_StoreAxisPosition(2, c.position);
    MotionControl_WindowValues().goToTargets[2] = c.target;
    MotionControl_RefreshWindowReadouts();
    EXPECT_EQ(t::Text(Item(kMcwPositionBase + 3)), c.positionText);
    EXPECT_EQ(t::Text(Item(kMcwTargetBase + 3)), c.targetText);
  }
  // In pixels the positions mean nothing; the targets still show.
  Units_SetUnits(kUnitPixel, kAngleDegrees);
  MotionControl_StoreAxisPosition(0, 3.0f);
  MotionControl_WindowValues().goToTargets[0] = 2.5f;
  MotionControl_RefreshWindowReadouts();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t::Text(Item(kMcwPositionBase + k)), "- - -") << k;
  // The target appears as "2.5" in pixels, without the four decimals that millimetres and degrees
  // get.
  EXPECT_EQ(t::Text(Item(kMcwTargetBase + 1)), "2.5");
}

// No poll brings a position the program keeps itself to the window (no
// controller, or the stepper without an encoder board): a set or a zero
// shows at once. The stepper's port is not open here, so nothing is sent.
TEST_F(MotionControlWindow, ASetOrAZeroShowsAtOnceWhereNoPollWould) {
  ASSERT_NE(Open(2), nullptr);
  // No refresh follows: the call itself has to update the field. The same goes for the zeroing
  // calls below.
  MotionControl_SetAxisPosition(nullptr, 0, 2.25f, 0.0f, 0, 0);
  EXPECT_EQ(t::Text(Item(kMcwPositionBase + 1)), "2.2500");
  MotionControl_Config().controllerType = kControllerBuiltInStepper;
  // This only stores the value, so row 2 still shows its old text. It is the zeroing of X that
  // must bring 1.5000 to the Y row.
  MotionControl_StoreAxisPosition(1, 1.5f);
  MotionControl_ZeroAxisPosition(nullptr, 0);
  EXPECT_EQ(t::Text(Item(kMcwPositionBase + 1)), "0.0000");
  EXPECT_EQ(t::Text(Item(kMcwPositionBase + 2)), "1.5000") << "a zero of X shows where Y is, too";
  MotionControl_ZeroAxisPosition(nullptr, 1);
  EXPECT_EQ(t::Text(Item(kMcwPositionBase + 2)), "0.0000");
}

TEST_F(MotionControlWindow, GoToFieldsReadInTheCLocaleAndATypoKeepsTheTarget) {
  // Row 2 is read as degrees, minutes and seconds, and row 1 as a plain number.
  MotionControl_AxisRecord(1).rotary = 1;
  Units_SetUnits(kUnitMillimeter, kAngleDms);
  ASSERT_NE(Open(2), nullptr);
  struct Case {
    const char* linearText;
    const char* rotaryText;
    float linear, rotary;
  };
  // Each row starts from targets 7 and 8.
  const Case cases[] = {
      {"1.5", "12/30/0", 1.5f, 12.5f},  {" -0.25 ", "90", -0.25f, 90.0f}, {"1,5", "12/x/0", 7.0f, 8.0f},
      {"abc", "", 7.0f, 8.0f},          {"", "1/2/3/4", 7.0f, 8.0f},       {"2e-3", "/30", 0.002f, 0.5f},
      {"1.5mm", "12/30/", 7.0f, 12.5f},
  };
  // Each field is judged alone: "1.5mm" leaves the first target at 7 while "12/30/" beside it
  // still sets 12.5. Blanks around a number are accepted, but a comma, trailing letters, an empty
  // field or a fourth part refuse the text. An empty part counts as zero as long as another is
  // given, so "/30" is 30 minutes, 0.5 degrees.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.linearText) + " | " + c.rotaryText);
    t::Type(Item(kMcwTargetBase + 1), c.linearText);
    t::Type(Item(kMcwTargetBase + 2), c.rotaryText);
    // Filled anew for each row, so a refused text shows up as the old 7 or 8 and not as the
    // previous row's result. The third value lies beyond the two configured axes and must stay
    // untouched.
    float targets[kMaxAxes] = {7.0f, 8.0f, 9.0f};
    MotionControl_ReadGoToTargets(targets);
    EXPECT_FLOAT_EQ(targets[0], c.linear);
    EXPECT_NEAR(targets[1], c.rotary, 1e-4);
    EXPECT_FLOAT_EQ(targets[2], 9.0f);  // not a configured axis
  }
  // A closed window leaves the targets alone.
  MotionControl_ShutdownWindow();
  float targets[kMaxAxes] = {7.0f};
  MotionControl_ReadGoToTargets(targets);
  EXPECT_FLOAT_EQ(targets[0], 7.0f);
}

TEST_F(MotionControlWindow, OtherThreadsReachTheFieldsOnlyThroughTheWindow) {
  ASSERT_NE(Open(2), nullptr);
  Window* position = Item(kMcwPositionBase + 1);
  ASSERT_EQ(t::Text(position), "0.0000");
  MotionControl_StoreAxisPosition(0, 2.5f);
  // While this thread waits in join it serves no messages, so the worker's request is still queued
  // when the text is compared next.
  std::thread worker([] { MotionControl_ShowPositions(); });
  worker.join();
  // Posted: nothing changes until the window's thread serves it.
  EXPECT_EQ(t::Text(position), "0.0000");
  t::WaitFor([&] { return t::Text(position) == "2.5000"; }, kDeadlineMs, "the posted read-out");

  const float shown[kMaxAxes] = {4.25f, -1.0f};
  std::thread shower([&] { MotionControl_ShowGoToTargets(shown); });
  shower.join();
  // The wait is on row 2, and row 1 is then checked without a wait of its own. The test therefore
  // expects both rows to be filled once the second one shows its target.
  t::WaitFor([&] { return t::Text(Item(kMcwTargetBase + 2)) == "-1.0000"; }, kDeadlineMs, "the posted targets");
  EXPECT_EQ(t::Text(Item(kMcwTargetBase + 1)), "4.2500");

  // A read from a worker waits for the window's answer.
  t::Type(Item(kMcwTargetBase + 1), "3.75");
  float read[kMaxAxes] = {};
  std::atomic<int> done{0};
  // The reader must not be joined before the wait below. This thread owns the window and has to
  // serve the reader's request; blocked in join, it would leave both threads waiting for each
  // other.
  std::thread reader([&] {
    MotionControl_ReadGoToTargets(read);
    done = 1;
  });
  t::WaitFor([&] { return done.load() == 1; }, kDeadlineMs, "the read from a worker");
  reader.join();
  EXPECT_FLOAT_EQ(read[0], 3.75f);
}

TEST_F(MotionControlWindow, AProgramRunTakesTheStageControlsAndGivesThemBack) {
  ASSERT_NE(Open(2), nullptr);
  // A sample of both kinds of control a run takes away: the window-wide commands and the buttons
  // of single rows.
  const int runControls[] = {kCmdWinStopAll, kCmdWinGoAll, kCmdWinHomeAll, kCmdWinSetZero, kCmdWinSet, kCmdWinOutput,
                             kMcwPlusBase + 1, kMcwMinusBase + 2, kMcwGoBase + 1, kMcwRowButtonBase + 2};
  for (int id : runControls) EXPECT_TRUE(t::IsEnabled(Item(id))) << id;
  // The run thread starts the program: the window's part happens on its own
  // thread, before the start returns (a held jog is ended then).
  std::atomic<int> started{0};
  std::thread run([&] {
    MotionControl_OnProgramStart();
    started = 1;
  });
  // As with the read from a worker, this thread has to serve the window until the start returns;
  // only then may it join.
  t::WaitFor([&] { return started.load() == 1; }, kDeadlineMs, "the program start");
  run.join();
  for (int id : runControls) EXPECT_FALSE(t::IsEnabled(Item(id))) << id;
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  // Typing a target and choosing a speed move nothing, and both stay usable during a run.
  EXPECT_TRUE(t::IsEnabled(Item(kMcwTargetBase + 1)));
  EXPECT_TRUE(t::IsEnabled(Item(kCmdWinSlow)));

  std::thread end([] { MotionControl_OnProgramEnd(); });
  // The program end can be joined at once because it does not wait for the window. The controls
  // come back only when this thread serves the request, hence the wait after the join.
  end.join();
  t::WaitFor([&] { return t::IsEnabled(Item(kCmdWinGoAll)); }, kDeadlineMs, "the program end");
  for (int id : runControls) EXPECT_TRUE(t::IsEnabled(Item(id))) << id;
}

TEST_F(MotionControlWindow, JogSignColoursFollowTheJoysticksThirdAxis) {
  // The joysticks' third axis is index 2, which is row 3. The row numbers expected below depend on
  // it.
  ASSERT_EQ(Joystick_GetZAxis(), 2);
  // Black, white and the grey used further down have equal red, green and blue parts, so they
  // compare correctly with grabbed pixels whatever the channel order.
  const plat::Color black = 0x000000, white = 0xFFFFFF;
  // 12 axes: row 3 (the joysticks' third axis) black, rows 4-10 white,
  // the rest black.
  ASSERT_NE(Open(12), nullptr);
  for (int k = 1; k <= 12; ++k) {
    const bool whiteSign = k >= 4 && k <= 10;
    for (int base : {kMcwPlusBase, kMcwMinusBase}) {
      Window* button = Item(base + k);
      ASSERT_NE(button, nullptr);
      // The sign may not be drawn yet when the window has just opened, so the expected colour is
      // waited for. Only then does the absence of the other colour mean anything.
      EXPECT_TRUE(t::WaitFor([&] { return Holds(button, whiteSign ? white : black); }, kDeadlineMs, "the sign"))
          << "row " << k;
      EXPECT_FALSE(Holds(button, whiteSign ? black : white)) << "row " << k;
    }
  }
  MotionControl_ShutdownWindow();
  // Three axes: all black.
  ASSERT_NE(Open(3), nullptr);
  for (int k = 1; k <= 3; ++k) {
    Window* button = Item(kMcwPlusBase + k);
    EXPECT_TRUE(t::WaitFor([&] { return Holds(button, black); }, kDeadlineMs, "the sign")) << "row " << k;
    EXPECT_FALSE(Holds(button, white)) << "row " << k;
  }
  // Continuous mode greys them.
  MotionControl_ShutdownWindow();
  MotionControlDisplaySettings display;
  display.expanded = 1;
  display.continuous = 1;
  MotionControl_SetDisplaySettings(display);
  ASSERT_NE(Open(3), nullptr);
  Window* button = Item(kMcwPlusBase + 1);
  // In continuous mode "+" is disabled, and its sign must follow in grey.
  EXPECT_TRUE(t::WaitFor([&] { return Holds(button, 0x808080); }, kDeadlineMs, "the grey sign"));
}

TEST_F(MotionControlWindow, MenusShowTheDisplayAndGreyWhatCannotBeUsed) {
  struct Case {
    int axes;
    bool fiveAxisItems;
  };
  for (const Case& c : {Case{4, false}, Case{5, true}}) {
    SCOPED_TRACE(c.axes);
    ASSERT_NE(Open(c.axes), nullptr);
    const MotionControlMenus menus = MotionControl_GetWindowMenus();
    ASSERT_NE(menus.bar, nullptr);
    ASSERT_NE(menus.floating, nullptr);
    // The menu bar and the floating menu are separate menus, so both have to carry the same
    // states.
    for (plat::Menu* menu : {menus.bar, menus.floating}) {
      auto state = [menu](unsigned id) { return plat::GetMenuState(menu, id, plat::kMfByCommand); };
      // The two five-axis items are greyed with four axes and usable with five. The two items
      // after them stay greyed in both cases.
      EXPECT_EQ((state(kCmdWinFiveAxisTransforms) & plat::kMfGrayed) == 0, c.fiveAxisItems);
      EXPECT_EQ((state(kCmdWinCorrectionCoefficients) & plat::kMfGrayed) == 0, c.fiveAxisItems);
      EXPECT_NE(state(kCmdWinLec) & plat::kMfGrayed, 0u);
      EXPECT_NE(state(kCmdWinSquareness) & plat::kMfGrayed, 0u);
      EXPECT_NE(state(kCmdWinStandard) & plat::kMfChecked, 0u);
      EXPECT_EQ(state(kCmdWinExpanded) & plat::kMfChecked, 0u);
      EXPECT_EQ(state(kCmdWinLockSettings) & plat::kMfChecked, 0u);
    }
    MotionControl_ShutdownWindow();
    EXPECT_EQ(MotionControl_GetWindowMenus().bar, nullptr);
  }
}

TEST_F(MotionControlWindow, OperatorModeKeepsItsPlaceAndTakesGoAllAway) {
  ASSERT_NE(Open(2), nullptr);
  Window* w = MotionControl_GetWindow();
  // A copy taken before the shared state is changed, so that it can be put back whole at the end.
  const OperatorModeState saved = OperatorMode_State();
  OperatorModeState& om = OperatorMode_MutableState();
  om.active = 1;
  om.permissions.configured = 1;
  // Only "Go All" is taken away; "Home All" must stay usable, which the check after the wait
  // confirms.
  om.permissions.disableGoAll = 1;
  om.permissions.move[kOmMotionControl] = 0;
  om.permissions.openClose[kOmMotionControl] = 0;
  Session_SetOperatorModeOn(true);
  // The permissions reach the controls through this message. It is posted, so "Go All" is greyed
  // only once the queue is served.
  plat::PostMessage(w, kMsgApplyOperatorModeExtras, 0, 0);
  t::WaitFor([&] { return !t::IsEnabled(Item(kCmdWinGoAll)); }, kDeadlineMs, "Go All greyed");
  EXPECT_TRUE(t::IsEnabled(Item(kCmdWinHomeAll)));
  // The move snaps back; the close box does nothing.
  const plat::Rect before = Frame();
  plat::SetWindowPos(w, nullptr, before.left + 30, before.top + 20, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  t::Pump();
  EXPECT_EQ(Frame().left, before.left);
  EXPECT_EQ(Frame().top, before.top);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(MotionControl_IsWindowOpen(), 1);

  // With the mode off and the old permissions back, the same close message that was ignored above
  // must now close the window.
  Session_SetOperatorModeOn(false);
  om = saved;
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(MotionControl_IsWindowOpen(), 0);
}

TEST_F(MotionControlWindow, ClosingAndOpeningAgainKeepsThePlace) {
  Window* w = Open(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(MotionControl_IsWindowOpen(), 1);
  EXPECT_EQ(MotionControl_IsWindowCreated(), 1);
  EXPECT_EQ(MotionControl_GetCreatedWindow(), w);
  plat::SetWindowPos(w, nullptr, 120, 80, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  t::Pump();
  const plat::Rect placed = Frame();
  // The toggle destroys the window rather than hiding it: the handle is gone and no window of its
  // class is found. The place therefore has to be remembered outside the window for the next
  // opening.
  MotionControl_ToggleWindow(nullptr, nullptr);
  EXPECT_EQ(MotionControl_IsWindowOpen(), 0);
  EXPECT_EQ(MotionControl_IsWindowCreated(), 0);
  EXPECT_EQ(MotionControl_GetWindow(), nullptr);
  EXPECT_EQ(t::FindWindow(kMotionControlWindowClass, nullptr), nullptr);
  ASSERT_NE(Open(2), nullptr);
  EXPECT_EQ(Frame().left, placed.left);
  EXPECT_EQ(Frame().top, placed.top);
}

// A jog started by pressing "+" whose release never comes: the window
// closed from its title bar, or a program started by the run thread, stops
// it and clears the button-jog flag.
TEST_F(MotionControlWindow, ClosingOrAProgramStartStopsAJogHeldOnAButton) {
  RecordingDriver driver;
  MotionControl_SetDriverForTest(&driver);
  // Takes the driver out again even when an ASSERT leaves the test early. It is declared after the
  // driver and so destroyed before it, which means the program never holds a pointer to a dead
  // driver.
  struct Restore {
    ~Restore() { MotionControl_SetDriverForTest(nullptr); }
  } restore;
  // The button reports a press through its draw request: selection changed, now selected and
  // focused. No request without the selected state follows, so the release is missing.
  plat::DrawItemStruct press;
  press.ctlId = kMcwPlusBase + 1;  // X
  press.itemAction = plat::kOdaSelect;
  press.itemState = plat::kOdsSelected | plat::kOdsFocus;

  Window* w = Open(2);
  ASSERT_NE(w, nullptr);
  MotionControl_OnJogButtonDraw(w, press);
  ASSERT_EQ(MotionControl_IsButtonJogActive(), 1);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  t::Pump();
  EXPECT_EQ(MotionControl_IsWindowOpen(), 0);
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  // The driver recorded one stop, for axis 0, which is X. After the program start below there must
  // be exactly one more.
  EXPECT_EQ(driver.JogStops(), std::vector<int>{0});

  w = Open(2);
  ASSERT_NE(w, nullptr);
  MotionControl_OnJogButtonDraw(w, press);
  ASSERT_EQ(MotionControl_IsButtonJogActive(), 1);
  std::atomic<bool> started{false};
  std::thread run([&] {
    MotionControl_OnProgramStart();
    started.store(true);
  });
  EXPECT_TRUE(t::WaitFor([&] { return started.load(); }, 60000, "the program start"));
  run.join();
  EXPECT_EQ(MotionControl_IsButtonJogActive(), 0);
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{0, 0}));
  // Ends the run begun above, so that the program state does not stay "running" after this test.
  MotionControl_OnProgramEnd();
  t::Pump();
}

// A Go or Go All whose "Go To..." field holds no number, or one beyond the
// axis' travel, sends nothing and names the axis; a target within the
// travel goes.
TEST_F(MotionControlWindow, AGoToFieldThatIsNoTargetWithinTravelSendsNothingAndNamesTheAxis) {
  RecordingDriver driver;
  MotionControl_SetDriverForTest(&driver);
  struct Restore {
    ~Restore() { MotionControl_SetDriverForTest(nullptr); }
  } restore;
  // The refusal text names the axis from this record, so the expected "Axis Y" depends on it.
  MotionControl_AxisRecord(1).name = 'Y';
  Window* w = Open(2);
  ASSERT_NE(w, nullptr);
  Window* y = Item(kMcwTargetBase + 2);
  ASSERT_NE(y, nullptr);
  // Numbers too large, values that are not finite, text that is no number, an empty field, and
  // 2000.5, which lies just beyond the travel where 1999.5 below is still accepted.
  const char* hostile[] = {"9999999999", "1e30", "nan", "inf", "-inf", "abc", "", "2000.5"};
  std::vector<std::string> expected;
  for (const char* text : hostile) {
    // Go commands count axes from 0, unlike the field ids: kCmdWinGoBase + 1 is Y, whose field is
    // kMcwTargetBase + 2. Each text is tried with the single Go and with Go All.
    for (const unsigned command : {kCmdWinGoBase + 1, static_cast<unsigned>(kCmdWinGoAll)}) {
      plat::SetWindowText(y, text);
      // The answer is queued before the command, because the box opens while the command is still
      // being handled.
      t::Answer("messagebox", plat::kIdOk);
      MotionControl_OnWindowCommand(w, command);
      // The refusal comes before any worker starts.
      EXPECT_EQ(MotionControl_IsGoToPositionRunning(), 0) << text;
      expected.push_back(std::string("Axis Y: \"") + text + "\" is not a target within the axis' travel; nothing is sent.");
    }
  }
  EXPECT_TRUE(driver.GoTos().empty()) << "nothing is sent";
  std::vector<std::string> boxes;
  for (const auto& r : t::Requests())
    if (r.kind == "messagebox") boxes.push_back(r.text);
  // Eight texts with two commands each make sixteen boxes, compared in order, so a missing,
  // doubled or wrongly worded one fails.
  EXPECT_EQ(boxes, expected);

  plat::SetWindowText(y, "1999.5");
  MotionControl_OnWindowCommand(w, kCmdWinGoBase + 1);
  // The move runs on a worker, so its arrival at the driver is waited for.
  ASSERT_TRUE(t::WaitFor([&] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the go-to"));
  EXPECT_EQ(driver.GoTos()[0].targets[1], 1999.5f);
  // The worker has to be finished before the driver it uses is removed and destroyed at the end of
  // the test.
  EXPECT_TRUE(t::WaitFor([] { return MotionControl_IsGoToPositionRunning() == 0; }, kDeadlineMs, "the go-to's end"));
}

TEST_F(MotionControlWindow, ClosingEndsASkewMeasurementWithoutABox) {
  Window* w = Open(2);
  ASSERT_NE(w, nullptr);
  MotionControl_Skew().active.store(0);
  MotionControl_StartSkewCorrection(nullptr);  // owned by no window that closes with it
  ASSERT_NE(t::FindWindow(nullptr, "Establish the part's skew..."), nullptr);
  // The toggle closes the main window, and the skew window must go with it although it was given
  // no owner.
  MotionControl_ToggleWindow(nullptr, nullptr);
  EXPECT_EQ(t::FindWindow(nullptr, "Establish the part's skew..."), nullptr);
  EXPECT_EQ(MotionControl_Skew().measuring, 0);
  EXPECT_EQ(MotionControl_Skew().active.load(), 1);
  EXPECT_TRUE(t::Requests().empty()) << "no box";
  Session_SetLiveVideoOn(false);
  // This flag is still 1 after the window has closed, so the test clears it before the next one
  // runs.
  MotionControl_Skew().active.store(0);
}

TEST_F(MotionControlWindow, JogVelocityBySelectionAndUnencodedAxesRescale) {
  AxisMotionSettings& s = MotionControl_ActiveAxisSettings(1);
  s.jogSlow = 0.2f;
  s.jogMedium = 1.5f;
  s.jogFast = 4.0f;
  // Selections 0, 1 and 2 pick slow, medium and fast. A value outside that range, such as 3 or -1,
  // falls back to slow.
  const std::pair<int, float> cases[] = {{0, 0.2f}, {1, 1.5f}, {2, 4.0f}, {3, 0.2f}, {-1, 0.2f}};
  for (const auto& [selection, velocity] : cases) {
    MotionControl_SetJogSpeedSelection(selection);
    EXPECT_FLOAT_EQ(MotionControl_GetJogVelocity(1), velocity) << selection;
  }
  // Chosen before the window exists, so opening it must pick up the stored selection and mark
  // "Medium".
  MotionControl_SetJogSpeedSelection(1);
  ASSERT_NE(Open(2), nullptr);
  EXPECT_TRUE(t::IsChecked(Item(kCmdWinMedium)));
  EXPECT_FALSE(t::IsChecked(Item(kCmdWinSlow)));
  MotionControl_ShowJogSpeed(MotionControl_GetWindow(), 2);
  EXPECT_TRUE(t::IsChecked(Item(kCmdWinFast)));
  EXPECT_FALSE(t::IsChecked(Item(kCmdWinMedium)));

  MotionControl_Config().axisCount = 3;
  MotionControl_AxisRecord(0).hasEncoder = 0;
  MotionControl_AxisRecord(1).hasEncoder = 1;
  MotionControl_AxisRecord(2).hasEncoder = 0;
  MotionControl_AxisRecord(2).rotary = 1;
  for (int a = 0; a < 3; ++a) MotionControl_StoreAxisPosition(a, 2.0f);
  // The first factor is for linear axes, the second for rotary ones, and an axis with an encoder
  // keeps its position. From 2.0 each, axis 0 becomes 2 * 10 = 20, axis 1 stays 2 and rotary axis
  // 2 becomes 2 * 0.5 = 1.
  MotionControl_RescaleUnencodedPositions(10.0f, 0.5f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 20.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(1), 2.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(2), 1.0f);
}

}  // namespace
}  // namespace app
