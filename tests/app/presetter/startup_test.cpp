// The presetter's start-up against a recording stage controller and
// recorded light channels: Cancel in the homing warning stops before any
// move, light or grab; OK homes the Z axis only and takes the reference
// image under light source 1, then puts the lights back. The homing's
// targets per axis kind and home side, the toolset buttons' rows, the
// Recall button's box and the menu item.
#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "app/motion/recording_driver.h"
#include "common/menu_state.h"
#include "common/product.h"
#include "fixture.h"
#include "frame/dispatch.h"
#include "frame/mainwindow.h"
#include "io/illumination.h"
#include "motion/ids.h"
#include "motion/move_progress.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "settings/units.h"

namespace app::presettertest {
namespace {

namespace t = plat::test;

// Longest wait, in milliseconds, for a move still under way to end when a test is torn down.
constexpr int kDeadlineMs = 60000;

// One value sent to a light channel. The default comparison lets whole sequences be compared at
// once, and it is exact: 0.05f doubled is 0.1f to the last bit, so the restored values can be
// written as plain literals.
struct ChannelWrite {
  int channel;
  float value;
  bool operator==(const ChannelWrite&) const = default;
};

// Puts recorders in place of the stage driver, the light channels and the reference grab, so a
// start-up can run without hardware and be checked step by step. Settings, units and hooks are
// global, so what SetUp changes TearDown has to put back for the tests that follow.
class Startup : public PresetterTest {
 protected:
  void SetUp() override {
    PresetterTest::SetUp();
    apf = APF_GetSettings();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitInch, kAngleDegrees);
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerBuiltInStepper;
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    // Three lights on channels 0-2.
    const std::string config = App_FileHeader("\n") + "1\n0\n3\n0\n0\n1\n0\n2\n0\n";
    Write("lights.cci", config);
    ASSERT_EQ(CCI_InitializeFrom((root / "lights.cci").string()), 1);
    // Each source gets a different intensity, 0, 0.05, 0.1 and so on, so a mixed-up or forgotten
    // restore shows. This happens before the channel recorder is installed, which keeps the set-up
    // out of the recorded writes.
    for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.05f * source);
    CCI_SetChannelWriterForTest([this](plat::Window*, int channel, float value) {
      writes.push_back({channel, value});
      return 1;
    });
    // Stands in for the grab and notes the light table and the number of writes so far at that
    // moment; the tests use that number to split the writes into those before and after the image.
    QNPS_SetReferenceGrabForTest([this](plat::Window*) {
      ++grabs;
      CCI_GetIntensities(duringGrab.data());
      writesBeforeGrab = writes.size();
    });
  }
  void TearDown() override {
    // A held move is let go and waited for before the driver is taken away, because the driver is
    // a member of this fixture and a move still running would use it after its end.
    driver.Release();
    t::WaitFor([] { return !MotionControl_IsMoving(); }, kDeadlineMs, "the go-to ended");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    // Both hooks capture this fixture and must be emptied before it is destroyed.
    QNPS_SetReferenceGrabForTest({});
    CCI_SetChannelWriterForTest({});
    Write("none.cci", App_FileHeader("\n") + "0\n");
    CCI_InitializeFrom((root / "none.cci").string());
    for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.0f);
    APF_SetSettings(apf);
    Units_SetUnits(linearUnit, angleUnit);
    PresetterTest::TearDown();
  }
  // Prepares what the homing reads for one axis. In these tests a home polarity of 0 sends the
  // axis up from its position, 1 sends it down, and 2 leaves it where it is.
  void Axis(int axis, int rotary, int homePolarity, float position, float velocity) {
    MotionControl_AxisRecord(axis).rotary = rotary;
    MotionControl_AxisRecord(axis).homePolarity = homePolarity;
    MotionControl_StoreAxisPosition(axis, position);
    MotionControl_ActiveAxisSettings(axis).velocity = velocity;
  }
  // Must be called before the start-up, since the handler runs while the warning is open inside
  // that call. The text is copied before the click, which ends the dialog.
  void AnswerWarning(int button) {
    t::OnDialog(kStartupWarningDialog, [this, button](plat::Window* d) {
      warningText = t::Text(t::Control(d, kStartupWarningText));
      t::Click(t::Control(d, button));
    });
  }

  RecordingDriver driver;
  std::vector<ChannelWrite> writes;
  // Index into the writes at which the grab happened.
  size_t writesBeforeGrab = 0;
  int grabs = 0;
  std::array<float, kLightSourceCount> duringGrab{};
  std::string warningText;
  int linearUnit = 0, angleUnit = 0;
  APFSettings apf;
};

TEST_F(Startup, CancelEndsBeforeAnyMoveLightOrGrab) {
  MotionControl_Config().axisCount = 2;
  AnswerWarning(plat::kIdCancel);
  EXPECT_EQ(QNPS_Startup(nullptr), 0);
  EXPECT_EQ(warningText,
            "The system is about to go to its home position.\nPlease remove all tools and ensure\nthat the system is "
            "clear to move.");
  // Nothing may have reached the driver, the lights or the grab, as the user has not yet confirmed
  // that the stage is clear.
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(grabs, 0);
  // The files were read before the question.
  EXPECT_FLOAT_EQ(APF_GetSettings().searchRangeFactor, 5.0f);
}

TEST_F(Startup, OkHomesTheZAxisAndTakesTheReferenceImageUnderLightOne) {
  MotionControl_Config().axisCount = 2;
  Axis(0, 0, 1, 0.5f, 2.0f);
  Axis(1, 0, 0, 0.25f, 3.0f);
  AnswerWarning(plat::kIdOk);
  EXPECT_EQ(QNPS_Startup(nullptr), 1);

  const std::vector<GoToCall> goTos = driver.GoTos();
  ASSERT_EQ(goTos.size(), 1u);
  const GoToCall& call = goTos[0];
  Flags flags{};
  // Only axis 1, the Z axis, is flagged to move. Axis 0 gets a target and a velocity all the same,
  // but without its flag it stays put.
  flags[1] = 1;
  EXPECT_EQ(call.moveFlags, flags);
  // The distance is 2 * 39.37008 = 78.74016. Axis 0 has polarity 1 and goes down, 0.5 - 78.74016 =
  // -78.24016; axis 1 has polarity 0 and goes up, 0.25 + 78.74016 = 78.99016.
  EXPECT_FLOAT_EQ(call.targets[0], 0.5f - 2 * 39.37008f);
  EXPECT_FLOAT_EQ(call.targets[1], 0.25f + 78.74016f);
  EXPECT_EQ(call.correctionFlags, Flags{});
  EXPECT_FLOAT_EQ(call.velocities[0], 2.0f);
  EXPECT_FLOAT_EQ(call.velocities[1], 3.0f);
  // Axes beyond the configured two are given a velocity of 1 and not left at 0.
  for (size_t i = 2; i < 20; ++i) EXPECT_FLOAT_EQ(call.velocities[i], 1.0f) << i;

  ASSERT_EQ(grabs, 1);
  std::array<float, kLightSourceCount> one{};
  one[0] = 1.0f;
  EXPECT_EQ(duringGrab, one);
  // Light one alone went to the lights before the grab, the saved table after.
  const std::vector<ChannelWrite> before = {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}};
  const std::vector<ChannelWrite> after = {{0, 0.0f}, {1, 0.05f}, {2, 0.1f}};
  EXPECT_EQ(std::vector<ChannelWrite>(writes.begin(), writes.begin() + static_cast<long>(writesBeforeGrab)), before);
  EXPECT_EQ(std::vector<ChannelWrite>(writes.begin() + static_cast<long>(writesBeforeGrab), writes.end()), after);
  std::array<float, kLightSourceCount> now{};
  // The stored intensities have to be back as well, not only the values sent to the channels.
  CCI_GetIntensities(now.data());
  for (int source = 0; source < kLightSourceCount; ++source) EXPECT_FLOAT_EQ(now[source], 0.05f * source);
  EXPECT_FLOAT_EQ(APF_GetSettings().searchRangeFactor, 5.0f);
}

TEST_F(Startup, TheHomingTargetsFollowEachAxisKindAndHomeSide) {
  struct Case {
    const char* what;
    int axes;
    std::array<int, 3> rotary, polarity;
    std::array<float, 3> targets;
  };
  constexpr float kInch = 39.37008f, kDegrees = 57.29578f;
  // 9.424778 is three times pi, so this is 540 degrees, one and a half turns.
  const float turn = 9.424778f * kDegrees;
  // The axes stand at 1, 2 and 3. Where a kind is neither 0 nor 1, the distance of the axis before
  // it is used again: in the third case axis 1 follows a rotary axis and goes to 2 - 540 = -538. A
  // polarity of 3 or 7 gives target 0, while 2 keeps the axis at its own position. In the first
  // case the Z flag is set although there is only one axis.
  const Case cases[] = {
      {"a single axis: the Z flag is beyond it", 1, {0, 0, 0}, {0, 0, 0}, {1 + 2 * kInch, 0, 0}},
      {"rotary at its own position, linear away", 3, {1, 0, 1}, {2, 1, 0}, {1, 2 - 2 * kInch, 3 + turn}},
      {"another kind keeps the axis before it", 3, {1, 5, 0}, {1, 1, 1}, {1 - turn, 2 - turn, 3 - 2 * kInch}},
      {"another home side sends to 0", 3, {0, 0, 0}, {3, 7, 2}, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionControl_Config().axisCount = c.axes;
    for (int i = 0; i < 3; ++i) Axis(i, c.rotary[i], c.polarity[i], 1.0f + i, 4.0f);
    // The driver keeps its calls across the cases, so each case checks for exactly one more and
    // looks at the last.
    const size_t before = driver.GoTos().size();
    QNPS_HomeStage(nullptr);
    const std::vector<GoToCall> goTos = driver.GoTos();
    ASSERT_EQ(goTos.size(), before + 1);
    const GoToCall& call = goTos.back();
    Flags flags{};
    flags[1] = 1;
    EXPECT_EQ(call.moveFlags, flags);
    for (int i = 0; i < c.axes; ++i) EXPECT_NEAR(call.targets[i], c.targets[i], 1e-3) << "axis " << i;
    for (int i = c.axes; i < 20; ++i) EXPECT_FLOAT_EQ(call.velocities[i], 1.0f) << "axis " << i;
  }
}

// A homing move that runs on shows "Stage Moving" while the start-up waits:
// the window closes by itself when the move ends, and its Cancel stops the
// stage, says the stage is not homed and lets the start-up go on.
TEST_F(Startup, ALongHomingShowsItsWindowWhoseCancelStopsTheStageAndGoesOn) {
  // Local to this test, so the fixture's driver must be set again before it goes out of scope.
  StoppingDriver stage;
  MotionControl_SetDriverForTest(&stage);
  // With no delay the progress window opens at once; the 1500 at the end puts the usual delay
  // back.
  MotionControl_SetMoveProgressDelayForTest(0);
  MotionControl_Config().axisCount = 2;
  Axis(1, 0, 1, 0.0f, 0.01f);
  // The uncancelled pass has to come first: the boxes are collected from all requests of the test,
  // and the one from the cancelled pass would spoil the check that there are none.
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "ended by itself");
    MotionControl_ClearAbortFlag();
    // Keeps the move running until the dialog handler either releases it or presses Cancel;
    // otherwise it could end before the window is seen.
    stage.Hold();
    std::string text, elapsed;
    t::OnDialog(kMoveProgressDialog, [&](plat::Window* d) {
      text = t::Text(t::Control(d, kMoveProgressText));
      elapsed = t::Text(t::Control(d, kMoveProgressElapsed));
      if (cancel) t::Click(t::Control(d, plat::kIdCancel));
      else stage.Release();
    });
    if (cancel) t::Answer("messagebox", plat::kIdOk);
    const int grabsBefore = grabs;
    AnswerWarning(plat::kIdOk);
    EXPECT_EQ(QNPS_Startup(nullptr), 1);
    EXPECT_EQ(text, "The system is going to its home position.\nCancel stops the stage; the program then starts "
                    "without homing.");
    EXPECT_EQ(elapsed, "Time elapsed: 0 min 00 s");
    EXPECT_EQ(grabs, grabsBefore + 1) << "the start-up went on to its reference image";
    // The count runs over both passes: 0 after the first shows that a move ending by itself is not
    // stopped, and 1 after the second shows that Cancel stops it exactly once.
    EXPECT_EQ(stage.stops.load(), cancel ? 1 : 0);
    EXPECT_EQ(MotionControl_IsMoving(), 0);
    std::vector<plat::ScriptedRequest> boxes;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    if (cancel) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().text,
                "The homing was cancelled and the stage stopped where it stood.\nThe stage has not been homed.");
      EXPECT_EQ(boxes.back().caption, "Stage Homing");
    } else {
      EXPECT_TRUE(boxes.empty()) << "no box when the move ended by itself";
    }
  }
  MotionControl_SetMoveProgressDelayForTest(1500);
  MotionControl_SetDriverForTest(&driver);
}

// Leaves every message to the default handling; the window only has to provide a menu bar and a
// parent for the buttons.
plat::LResult PlainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

TEST_F(Startup, ButtonsMenuItemAndRecall) {
  plat::WindowClass cls;
  cls.name = "PresetterTestMain";
  cls.proc = &PlainProc;
  cls.menuName = kMainMenuName;
  plat::RegisterClass(cls);
  plat::Window* main = plat::CreateWindowEx(0, "PresetterTestMain", "main", plat::kWsOverlappedWindow, 0, 0, 1280,
                                            1000, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(main, nullptr);

  QNPS_CreateToolsetButtons(main, 1000, 25.4f, 180, 30, 10.0f);
  struct Case {
    unsigned command;
    const char* text;
    int top;
  };
  for (const Case& c : {Case{kCmdNewToolset, "New Toolset", 772}, Case{kCmdRecallToolset, "Recall Toolset", 817}}) {
    plat::Window* b = plat::GetDlgItem(main, static_cast<int>(c.command));
    ASSERT_NE(b, nullptr) << c.text;
    EXPECT_EQ(t::Text(b), c.text);
    plat::Rect r;
    plat::GetWindowRect(b, &r);
    plat::Point p{r.left, r.top};
    // The button's rectangle is in screen coordinates; converting it keeps the main window's
    // border, caption and menu bar out of the expected positions.
    plat::ScreenToClient(main, &p);
    EXPECT_EQ(p.y, c.top) << c.text;
    EXPECT_EQ(p.x, 1000) << c.text;
  }
  QNPS_DestroyToolsetButtons();
  EXPECT_EQ(plat::GetDlgItem(main, static_cast<int>(kCmdNewToolset)), nullptr);
  QNPS_DestroyToolsetButtons();  // nothing left to destroy

  t::Answer("messagebox", plat::kIdOk);
  App_RunCommand(main, kCmdRecallToolset);
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "case ID_QNPS_RECALL_TOOLSET_BTN:");
  EXPECT_EQ(boxes[0].caption, "Test");

  plat::Menu* bar = plat::GetMenu(main);
  plat::Menu* floatingResource = plat::LoadMenu(nullptr, kFloatingMenuName);
  plat::Menu* floating = plat::GetSubMenu(floatingResource, 0);
  App_SetMainMenus(bar, floating);
  // Greyed first, so that the enabling call has something to change; both the menu bar and the
  // floating menu must follow.
  App_EnableMenuCommand(kCmdMachineManager, false);
  QNPS_EnableMenuItems();
  for (plat::Menu* menu : {bar, floating})
    EXPECT_FALSE(plat::GetMenuState(menu, kCmdMachineManager, plat::kMfByCommand) & plat::kMfGrayed);
  // The program lets go of the menus before they are destroyed, so it is not left with pointers to
  // them. The floating menu goes with the resource it is part of, and the bar goes with its
  // window.
  App_SetMainMenus(nullptr, nullptr);
  plat::DestroyMenu(floatingResource);
  plat::DestroyWindow(main);
}

TEST_F(Startup, ShutdownWritesTheOptions) {
  QNPS_Settings().baseToolsetName = "Disc";
  EXPECT_EQ(QNPS_Shutdown(nullptr), 1);
  // Index 6 is the name: five header lines, then the auto-generate line. Using at() makes a file
  // that is too short fail with an exception, not with a read past the end.
  EXPECT_EQ(FileLines(root / kPresetterSettingsFile).at(6), "Disc");
}

}  // namespace
}  // namespace app::presettertest
