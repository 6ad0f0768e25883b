// The Zoom & Focus window without lens modules (no servo library): the
// window and its menu check, the read-outs and lens controls greyed, the
// refusals while a program runs, the "Go to:" and "Options" checks, the
// operator-mode rules and the carry-over record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carryover/carryover.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "frame/resources.h"
#include "motion/ids.h"
#include "motion/optics_ldcn.h"
#include "motion/optics_window.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

constexpr int kDeadlineMs = 60000;
// Shared by the refusals below. The line break is part of the text, and the comparison is exact.
constexpr const char* kStop = "You must first stop the program to be\nable to carry out this operation.";

// Each test starts from the same state: encoded servo controller present, default options, no
// modules, program stopped. Configuration, options and permissions are process-wide, so SetUp sets
// what a test depends on and TearDown puts back what a test may have changed.
class ZoomFocusWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    LoadDesktopGeometry();
  }
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder.
    // Leftovers of an earlier run under the same name are removed before the folder is made.
    root = fs::temp_directory_path() / ("qn_zf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // A failure here ends SetUp, and GoogleTest then skips the test body but still runs TearDown.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports becomes a test failure, with kDeadlineMs as its time limit.
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Live video "runs", so nothing here starts the camera.
    Session_SetLiveVideoOn(true);
    Session_SetRunState(kRunStopped);
    MotorizedOptics_ResetDriverForTest();  // no servo library: no modules
    MotorizedOpticsConfig c;
    // Both values are needed for the window: the tests below show that another controller kind, or
    // present = 0, keeps it from opening.
    c.present = 1;
    c.controllerKind = kOpticsEncodedServo;
    MotorizedOptics_SetConfig(c);
    MotorizedOptics_SetOptions({});
    MotorizedOptics_RegisterWindowClass(nullptr);
  }
  void TearDown() override {
    // Done before the permissions and the configuration are reset, so the window is dealt with
    // under the settings its test used.
    MotorizedOptics_UnregisterWindowClass();
    Session_SetOperatorModeOn(false);
    OperatorMode_MutableState().permissions = {};
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    MotorizedOptics_SetOptions({});
    MotorizedOptics_SetConfig({});
    // Drops what the carry-over test registered, so that a later test does not save or restore
    // this window.
    Carryover_ClearRegistrations();
    t::DisableResponder();
    fs::remove_all(root);
  }

  plat::Window* Open() {
    MotorizedOptics_ToggleWindow(nullptr, nullptr);
    plat::Window* w = MotorizedOptics_GetWindow();
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. Callers check for
    // null themselves before going on.
    EXPECT_NE(w, nullptr);
    return w;
  }
  // The texts pile up from the start of the test and are not cleared by reading, so a later check
  // counts the earlier boxes as well. Requests of another kind, such as dialogs, are left out.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
  static plat::Point TopLeft(plat::Window* w) {
    plat::Rect r{};
    plat::GetWindowRect(w, &r);
    return {r.left, r.top};
  }

  fs::path root;
};

TEST_F(ZoomFocusWindow, OpensForTheEncodedServoControllerWithItsLensControlsGreyedWithoutModules) {
  MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  // Only the kind changes and present stays 1, so the closed window can be put down to the
  // controller kind alone.
  c.controllerKind = kOpticsBriskStepper;
  MotorizedOptics_SetConfig(c);
  MotorizedOptics_ToggleWindow(nullptr, nullptr);
  EXPECT_EQ(MotorizedOptics_GetWindow(), nullptr) << "only the encoded servo controller has the window";
  c.controllerKind = kOpticsEncodedServo;
  MotorizedOptics_SetConfig(c);

  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(MotorizedOptics_IsWindowOpen(), 1);
  EXPECT_EQ(t::Text(w), "Zoom & Focus control");
  // Without modules the read-outs show 0.00 and not a position, and they are greyed.
  for (int id : {kZfZoomReadout, kZfFocusReadout}) {
    EXPECT_EQ(t::Text(t::Control(w, id)), "0.00") << id;
    EXPECT_FALSE(t::IsEnabled(t::Control(w, id))) << id;
  }
  // These buttons are only checked to exist; whether they are enabled is left open here.
  for (int id : {kZfZoomIn, kZfZoomOut, kZfFocusUp, kZfFocusDown, kZfHome, kZfPreset20, kZfPreset100, kZfGoTo})
    EXPECT_NE(t::Control(w, id), nullptr) << id;

  // Without modules a held button moves nothing and reports nothing, even
  // while a program runs.
  Session_SetRunState(kRunRunning);
  // No answer is queued, since no box is expected. With modules the same press while a program
  // runs does bring up the refusal, so the missing modules decide before the run state does.
  t::Mouse(t::Control(w, kZfZoomIn), plat::kWmLButtonDown, 5, 5);
  t::Mouse(t::Control(w, kZfZoomIn), plat::kWmLButtonUp, 5, 5);
  t::Pump();
  EXPECT_TRUE(BoxTexts().empty());

  t::Click(t::Control(w, kZfClose));
  EXPECT_EQ(MotorizedOptics_GetWindow(), nullptr);
  EXPECT_EQ(MotorizedOptics_IsWindowOpen(), 0);
}

TEST_F(ZoomFocusWindow, HomeAndPresetsAreRefusedWhileAProgramRuns) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  Session_SetRunState(kRunRunning);
  // One answer for each of the two clicks. Unlike the held buttons, Home and the presets are
  // refused with a message even without modules.
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  t::Click(t::Control(w, kZfHome));
  t::Click(t::Control(w, kZfPreset20 + 2));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kStop, kStop}));

  // The Go-to dialog stays open and keeps its values.
  t::Answer("messagebox", 1);
  t::OnDialog(kZoomFocusGotoDialog, [&](plat::Window* d) {
    t::Click(t::Control(d, plat::kIdOk));
    // The refused OK must leave the dialog up, which is why Cancel is needed to close it and let
    // the click on "Go to:" finish.
    EXPECT_TRUE(t::IsVisible(d));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  t::Click(t::Control(w, kZfGoTo));
  // Two boxes from Home and the preset plus one from the dialog.
  EXPECT_EQ(BoxTexts().size(), 3u);
  EXPECT_EQ(BoxTexts().back(), kStop);
}

TEST_F(ZoomFocusWindow, GoToChecksBothPositionsAgainstTheTravelRange) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // The edits are greyed without modules: the values are put in as a
  // module would let the operator type them.
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  t::OnDialog(kZoomFocusGotoDialog, [&](plat::Window* d) {
    // Three tries in one dialog. 101 lies above the 100% end and is refused; 100, exactly on the
    // end, passes, so the second message is about the focus at -0.5; with 35.5 both values hold
    // and OK goes through.
    plat::SetDlgItemText(d, kZfGoToZoom, "101");
    t::Click(t::Control(d, plat::kIdOk));
    plat::SetDlgItemText(d, kZfGoToZoom, "100");
    plat::SetDlgItemText(d, kZfGoToFocus, "-0.5");
    t::Click(t::Control(d, plat::kIdOk));
    plat::SetDlgItemText(d, kZfGoToFocus, "35.5");
    t::Click(t::Control(d, plat::kIdOk));
  });
  t::Click(t::Control(w, kZfGoTo));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Invalid Zoom Position.", "Invalid Focus Position."}));
  // The accepted values are stored although there is no module to move.
  EXPECT_FLOAT_EQ(MotorizedOptics_GetGoToValues().zoomPercent, 100.0f);
  EXPECT_FLOAT_EQ(MotorizedOptics_GetGoToValues().focusPercent, 35.5f);

  t::OnDialog(kZoomFocusGotoDialog, [&](plat::Window* d) {
    // The dialog opens with the stored values, written with two decimals, so 35.5 comes back as
    // "35.50".
    EXPECT_EQ(t::Text(t::Control(d, kZfGoToZoom)), "100.00");
    EXPECT_EQ(t::Text(t::Control(d, kZfGoToFocus)), "35.50");
    t::Click(t::Control(d, plat::kIdCancel));
  });
  t::Click(t::Control(w, kZfGoTo));
}

TEST_F(ZoomFocusWindow, OptionsStoreStepsAtOnceAndRefuseAnInitialPositionOutsideTheRange) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  t::Answer("messagebox", 1);
  t::OnDialog(kZoomFocusOptionsDialog, [&](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kZfZoomHomingBack)), "10000");
    // The focus step edits have consecutive ids: +1 is read here, and +2, typed below, ends up in
    // focusFarLimitBackwardStep.
    EXPECT_EQ(t::Text(t::Control(d, kZfFocusHomingBack + 1)), "180000");
    EXPECT_EQ(t::Text(t::Control(d, kZfHighestZoom)), "100.00");
    EXPECT_FALSE(t::IsChecked(t::Control(d, kZfSetInitial)));
    t::Click(t::Control(d, kZfStartFromHome));
    t::Type(t::Control(d, kZfZoomHomingBack), "0");
    t::Type(t::Control(d, kZfFocusHomingBack + 2), "2500");
    // The initial position is checked even though its check box is off: 120 is refused with
    // kZfSetInitial unchecked.
    plat::SetDlgItemText(d, kZfInitialZoom, "120");
    t::Click(t::Control(d, plat::kIdOk));
    EXPECT_TRUE(t::IsVisible(d)) << "the dialog stays open";
    // Initial and lowest zoom are both 20, so a value exactly on the lower limit is accepted.
    plat::SetDlgItemText(d, kZfInitialZoom, "20");
    plat::SetDlgItemText(d, kZfLowestZoom, "20");
    t::Click(t::Control(d, plat::kIdOk));
  });
  // The menu command only runs inside Pump(), so the dialog handler must be set before it and the
  // results read after it.
  t::ChooseMenu(w, {3});  // "&Options", posted
  t::Pump();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid Initial Zoom Position."});
  const MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  EXPECT_EQ(o.startFromHome, 1);
  EXPECT_EQ(o.zoomHomingBackwardStep, 1) << "a step below 1 is stored as 1";
  EXPECT_EQ(o.focusFarLimitBackwardStep, 2500);
  EXPECT_EQ(o.setInitialPosition, 0);
  EXPECT_FLOAT_EQ(o.initialZoomPercent, 20.0f);
  // The limits take up the new lowest zoom at once, while both lenses are still reported as not
  // present.
  const MotorizedOpticsLimits limits = MotorizedOptics_GetLimits();
  EXPECT_FLOAT_EQ(limits.zoomMinimum, 20.0f);
  EXPECT_FLOAT_EQ(limits.zoomMaximum, 100.0f);
  EXPECT_EQ(limits.zoomPresent, 0);
  EXPECT_EQ(limits.focusPresent, 0);

  // Reset shows the plain values; Cancel keeps what OK stored.
  t::OnDialog(kZoomFocusOptionsDialog, [&](plat::Window* d) {
    EXPECT_TRUE(t::IsChecked(t::Control(d, kZfStartFromHome)));
    // Reset rewrites the controls only. The step shows 10000 again, yet after Cancel the stored
    // value is still 1.
    t::Click(t::Control(d, kZfReset));
    EXPECT_FALSE(t::IsChecked(t::Control(d, kZfStartFromHome)));
    EXPECT_EQ(t::Text(t::Control(d, kZfZoomHomingBack)), "10000");
    EXPECT_EQ(t::Text(t::Control(d, kZfLowestZoom)), "0.00");
    EXPECT_EQ(t::Text(t::Control(d, kZfInitialZoom)), "20.00") << "the initial positions stay";
    t::Click(t::Control(d, plat::kIdCancel));
  });
  t::ChooseMenu(w, {3});  // "&Options", posted
  t::Pump();
  EXPECT_EQ(MotorizedOptics_GetOptions().zoomHomingBackwardStep, 1);
}

TEST_F(ZoomFocusWindow, SettingsStoreBothCoefficientsAndRefuseOnesNoVelocityHolds) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  t::Answer("messagebox", 1);
  t::OnDialog(kZoomFocusSettingsDialog, [&](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kZfZoomVelocity)), "1.000");
    // This reads as a valid number, but times the base zoom velocity of 200000 it gives 2e35, far
    // beyond what an integer velocity can hold.
    plat::SetDlgItemText(d, kZfZoomVelocity, "1e30");
    t::Click(t::Control(d, plat::kIdOk));
    plat::SetDlgItemText(d, kZfZoomVelocity, "0.5");
    plat::SetDlgItemText(d, kZfFocusVelocity, "2");
    t::Click(t::Control(d, plat::kIdOk));
  });
  t::ChooseMenu(w, {1});  // "Settings", posted
  t::Pump();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid velocity coefficient."});
  // Each coefficient scales its own base velocity: 0.5 * 200000 = 100000 for the zoom and 2 *
  // 500000 = 1000000 for the focus.
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().velocity, 100000);
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().velocity, 1000000);

  t::OnDialog(kZoomFocusSettingsDialog, [&](plat::Window* d) {
    // Coefficients are shown with three decimals, positions with two.
    EXPECT_EQ(t::Text(t::Control(d, kZfFocusVelocity)), "2.000");
    t::Click(t::Control(d, kZfReset));
    EXPECT_EQ(t::Text(t::Control(d, kZfFocusVelocity)), "1.000");
    t::Click(t::Control(d, plat::kIdCancel));
  });
  t::ChooseMenu(w, {1});  // "Settings", posted
  t::Pump();
  EXPECT_FLOAT_EQ(MotorizedOptics_GetVelocityCoefficients().focus, 2.0f) << "Reset stores nothing by itself";
}

TEST_F(ZoomFocusWindow, OperatorModeWithoutPermissionsKeepsTheWindowWhereItWasAndOpen) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // Moved while the operator mode is still off, so that nothing holds the window back. kSwpNoSize
  // makes the two zeros for width and height count for nothing.
  plat::SetWindowPos(w, nullptr, 150, 110, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  // The operator mode is applied: the window's place now is its anchor.
  Session_SetOperatorModeOn(true);
  // The order matters: the message has to come after the move to (150, 110) and before the one to
  // (300, 200), or another place would become the anchor.
  plat::SendMessage(w, kMsgRememberPosition, 0, 0);
  plat::SetWindowPos(w, nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  // The place is read only after the queue has been worked off, when the window must be back at
  // its anchor.
  t::Pump();
  EXPECT_EQ(TopLeft(w).x, 150);
  EXPECT_EQ(TopLeft(w).y, 110);
  // Both ways of closing are tried, the window's own close message and the Close button. The one
  // check after them covers both, since either would have left no window.
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  t::Click(t::Control(w, kZfClose));
  EXPECT_EQ(MotorizedOptics_GetWindow(), w) << "closing is not permitted";

  // Moving and closing are separate permissions, and they take effect with the operator mode still
  // on and the window open.
  OperatorMode_MutableState().permissions.move[kOmZoomFocus] = 1;
  OperatorMode_MutableState().permissions.openClose[kOmZoomFocus] = 1;
  plat::SetWindowPos(w, nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  t::Pump();
  EXPECT_EQ(TopLeft(w).x, 300);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(MotorizedOptics_GetWindow(), nullptr);

  // It opens again where it was closed.
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TopLeft(w).x, 300);
  EXPECT_EQ(TopLeft(w).y, 200);
}

TEST_F(ZoomFocusWindow, TheCarryOverReopensItWhereItStoodOnlyWithTheEncodedServoController) {
  // The window has to be registered before the save and the restore, which reach it through its
  // registration.
  MotorizedOptics_RegisterCarryoverWindow();
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  plat::SetWindowPos(w, nullptr, 130, 95, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  // Saved while the window is open and closed only afterwards, so the record holds an open window
  // at (130, 95), and the restore alone can bring it back.
  Carryover_Save(nullptr, 1);
  MotorizedOptics_CloseWindow();
  Carryover_RestoreWindows(nullptr);
  w = MotorizedOptics_GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TopLeft(w).x, 130);
  EXPECT_EQ(TopLeft(w).y, 95);

  MotorizedOptics_CloseWindow();
  MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  // Nothing is saved again, so the second restore works from the same record. Only present has
  // changed, which makes the configuration the reason that the window stays closed.
  c.present = 0;
  MotorizedOptics_SetConfig(c);
  Carryover_RestoreWindows(nullptr);
  EXPECT_EQ(MotorizedOptics_GetWindow(), nullptr);
}

}  // namespace
}  // namespace app
