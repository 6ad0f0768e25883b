// The Program Toolbox window: listing, marker, scrolling, buttons by run
// state, menus, and the kind selector it opens.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "acquisition/state.h"
#include "common/menu_state.h"
#include "common/product.h"
#include "io/illumination.h"
#include "motion/optics_ldcn.h"
#include "platform/clock.h"
#include "fixture.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "runtime/editing.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/program_file.h"
#include "runtime/program_wide.h"
#include "toolwindows/customer_data_file.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

using plat::test::Control;
using plat::test::IsEnabled;
using plat::test::Text;

// Steps are numbered from 1, so step 1 goes to steps[0]. Both name arrays are zeroed first, which
// removes the tail of a longer old name and supplies the terminator that memcpy and the loop don't
// write. The name must therefore be shorter than either array. The settings of the step stay as
// they were.
void Name(int step, const std::string& name, int kind = kStepImageCapture) {
  ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(step - 1)];
  r.kind = kind;
  r.name.fill(0);
  r.displayName.fill(0);
  std::memcpy(r.name.data(), name.data(), name.size());
  const std::u16string wide = Utf8ToUtf16(name);
  for (size_t i = 0; i < wide.size(); ++i) r.displayName[i] = wide[i];
}

// The quick buttons have consecutive ids, so i counts rows from 0. The tests compare the result
// with nullptr to tell whether a row exists.
plat::Window* Quick(plat::Window* w, int i) { return Control(w, static_cast<int>(kTbxFirstQuickButton) + i); }

class ToolboxWindowTest : public RuntimeTest {
 protected:
  // The menus are registered before a window can open, since opening it sets check marks in both.
  // Button count and file name outlive a window, so they are reset here to keep one test from
  // shaping the next.
  void SetUp() override {
    RuntimeTest::SetUp();
    mainMenu = plat::CreateMenu();
    floating = plat::CreatePopupMenu();
    plat::AppendMenu(mainMenu, plat::kMfString, kCmdProgramToolbox, "Program Toolbox");
    plat::AppendMenu(floating, plat::kMfString, kCmdProgramToolbox, "Program Toolbox");
    App_SetMainMenus(mainMenu, floating);
    ProgTbx_SetQuickButtonCount(0);
    ProgTbx_ClearProgramFileName();
  }
  // The window closes while both menus are still registered. The menus are then withdrawn from the
  // application before they are destroyed, so it holds no handle to a dead menu. The other calls
  // undo overrides that a test may have left behind.
  void TearDown() override {
    ProgTbx_CloseWindow();
    Halvard_SetModeForTest(0);
    ProgTbx_SetSelectorEquipmentForTest(nullptr);
    // Step kinds run from 1 up to and including kStepKindCount; a null dialog removes the
    // override.
    for (int k = 1; k <= kStepKindCount; ++k) ProgTbx_SetSettingsDialogForTest(k, nullptr);
    Session_SetRunState(kRunStopped);
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(mainMenu);
    plat::DestroyMenu(floating);
    RuntimeTest::TearDown();
  }
  // This toggles, so it opens a window only when none is open; a second call in a row would close
  // it and return null. Pumping lets the messages raised by opening be handled before a test looks
  // at the window.
  plat::Window* Open() {
    ProgTbx_ToggleWindow();
    plat::test::Pump();
    return ProgTbx_Window();
  }
  static bool Checked(plat::Menu* menu) { return plat::GetMenuState(menu, kCmdProgramToolbox, 0) & plat::kMfChecked; }

  plat::Menu* mainMenu = nullptr;
  plat::Menu* floating = nullptr;
};

TEST_F(ToolboxWindowTest, TheMainMenuItemTogglesTheWindowAndItsCheckMarks) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ProgTbx_IsWindowOpen(), 1);
  EXPECT_TRUE(Checked(mainMenu));
  EXPECT_TRUE(Checked(floating));
  EXPECT_EQ(Text(w), "Program Toolbox");
  ProgTbx_ToggleWindow();
  EXPECT_EQ(ProgTbx_Window(), nullptr);
  EXPECT_FALSE(Checked(mainMenu));
  EXPECT_FALSE(Checked(floating));
}

TEST_F(ToolboxWindowTest, TheListingShowsTheVisibleStepsAndTheMarkerOnlyBesideThem) {
  MakeProgram(7, kStepImageCapture);
  for (int s = 1; s <= 7; ++s) Name(s, "n" + std::to_string(s));
  ProgTbx_Options().showLineNumbers = 0;
  // Row i shows step firstVisibleStep + i. With 4 at the top of a 7-step program, rows 0 to 3 hold
  // n4 to n7, and row 4 lies past the end and stays blank.
  ProgTbx_Program().firstVisibleStep = 4;
  ProgTbx_Program().currentStep = 4;
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(Quick(w, 0)), "n4");
  EXPECT_EQ(Text(Quick(w, 3)), "n7");
  EXPECT_EQ(Text(Quick(w, 4)), "");
  EXPECT_EQ(Text(Control(w, kTbxIterationField)), "- - - ");

  // The marker's triangle: white beside the current step's row, absent
  // when the current step is not on a visible row.
  int cw = 8, ch = 16;
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  // The 8 by 16 character cell is only a fallback. The window is laid out in multiples of the
  // character size, so the pixel positions below must come from the metrics of the machine running
  // the test.
  if (plat::GetTextMetrics(dc, &tm)) cw = tm.aveCharWidth, ch = tm.height;
  plat::ReleaseDc(nullptr, dc);
  // The right edge of the marker in pixels. With 8-pixel characters this is 16 + 292 + 1 = 309,
  // and the probe below reads two pixels inside it, at 307.
  const int right = static_cast<int>(2.0 * cw + static_cast<int>(36.5 * cw) + 1);
  // Tells whether the marker is drawn beside a row by reading one pixel. Pending paint messages
  // are pumped first, otherwise the pixel could still show the previous position. The mask drops
  // the top byte, so only the colour is compared.
  auto markerAt = [&](int row) {
    plat::test::Pump();
    // Rows are 1.9 character heights apart, and the probe sits 0.8 of a height into the row. With
    // a height of 16, row 0 is read at y = 28 and row 1 at y = 59.
    const int y = static_cast<int>(ch + 0.8 * ch + 1.9 * ch * row);
    return (plat::test::PixelAt(w, right - 2, y) & 0xFFFFFFu) == 0xFFFFFFu;
  };
  // The window covers positions 4 to 8. Position 8 is one past the last step, yet the marker must
  // show there, beside the blank row; 9 falls just below the listing and 3 just above it. Every
  // row is checked each time, so a marker left behind on an old row fails too.
  for (int current : {4, 6, 8, 9, 3}) {
    ProgTbx_Program().currentStep = current;
    ProgTbx_RefreshListing();
    const bool shown = current >= 4 && current <= 8;
    for (int row = 0; row < 5; ++row)
      EXPECT_EQ(markerAt(row), shown && row == current - 4) << "current " << current << " row " << row;
  }

  ProgTbx_Options().showLineNumbers = 1;
  MakeProgram(12, kStepImageCapture);
  Name(12, "Grab");
  // Row 2 is step 10 + 2 = 12, whose label gets its step number in front when line numbers are on.
  ProgTbx_Program().firstVisibleStep = 10;
  ProgTbx_RefreshListing();
  EXPECT_EQ(Text(Quick(w, 2)), "12: Grab");
}

TEST_F(ToolboxWindowTest, ScrollingStaysWithinTheProgram) {
  MakeProgram(7, kStepImageCapture);
  plat::Window* w = Open();
  plat::Window* bar = Control(w, kTbxScrollBar);
  ASSERT_NE(bar, nullptr);
  // Ten lines down from the top would reach 11, but scrolling stops at 7. The limit is the last
  // step itself, not the last full page, so the final step can stand alone on the top row.
  for (int i = 0; i < 10; ++i) plat::test::Scroll(bar, plat::kSbLineDown);
  EXPECT_EQ(ProgTbx_Program().firstVisibleStep, 7);
  // More page-ups than the program needs, to show that the position stops at step 1 and never
  // reaches 0.
  for (int i = 0; i < 10; ++i) plat::test::Scroll(bar, plat::kSbPageUp);
  EXPECT_EQ(ProgTbx_Program().firstVisibleStep, 1);
  plat::test::Scroll(bar, plat::kSbBottom);
  EXPECT_EQ(ProgTbx_Program().firstVisibleStep, 7);
}

TEST_F(ToolboxWindowTest, TheButtonCountChangesOnlyTheHeightAndSurvivesClosing) {
  plat::Window* w = Open();
  plat::Rect before{};
  plat::GetWindowRect(w, &before);
  plat::test::Pump();
  ProgTbx_WindowCommand(w, kTbxButtons20);
  plat::Rect after{};
  plat::GetWindowRect(w, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.left, before.left);
  // The height function takes the index of a button-count choice, not the count itself: 2 belongs
  // to the choice of 20 buttons. Index 4, tried at the end, is out of range and gives 0.
  EXPECT_EQ(after.bottom - after.top, ProgTbx_GetWindowHeight(2));
  // Rows count from 0, so 19 is the last of 20 buttons and 20 must not exist.
  EXPECT_NE(Quick(w, 19), nullptr);
  EXPECT_EQ(Quick(w, 20), nullptr);
  EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(w), kTbxButtons20, 0) & plat::kMfChecked);
  // The count is kept outside the window, so a newly created one must come up with 20 buttons
  // again.
  ProgTbx_CloseWindow();
  w = Open();
  EXPECT_EQ(ProgTbx_QuickButtonCount(), 20);
  EXPECT_NE(Quick(w, 19), nullptr);
  EXPECT_EQ(ProgTbx_GetWindowHeight(4), 0);
}

TEST_F(ToolboxWindowTest, ButtonsFollowTheRunState) {
  struct Case {
    int state;
    bool singleStep, runTo;
    ToolboxButtonStates expected;
  } cases[] = {
      {kRunStopped, false, false, {true, true, true, false, false}},
      {kRunRunning, false, false, {false, false, false, true, true}},
      {kRunRunning, true, true, {false, false, false, false, true}},
      {kRunRunning, true, false, {false, true, false, false, true}},
      {kRunPaused, false, false, {false, false, false, true, true}},
  };
  plat::Window* w = Open();
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: the last two digits are single step
    // and run-to, so 10 at the end means single step on, run-to off.
    SCOPED_TRACE(c.state * 100 + c.singleStep * 10 + c.runTo);
    ProgTbx_RunStateRecord().singleStepMode = c.singleStep;
    ProgTbx_RunStateRecord().runToActive = c.runTo;
    // The state is passed in directly, but the two mode flags are read from the shared run-state
    // record, so they must be set before this call.
    ProgTbx_UpdateButtons(c.state);
    const ToolboxButtonStates& e = c.expected;
    EXPECT_EQ(IsEnabled(Quick(w, 0)), e.editing);
    EXPECT_EQ(IsEnabled(Control(w, kTbxInsert)), e.editing);
    EXPECT_EQ(IsEnabled(Control(w, kTbxCopy)), e.editing);
    EXPECT_EQ(IsEnabled(Control(w, kTbxStep)), e.step);
    EXPECT_EQ(IsEnabled(Control(w, kTbxRunTo)), e.step);
    EXPECT_EQ(IsEnabled(Control(w, kTbxRun)), e.run);
    EXPECT_EQ(IsEnabled(Control(w, kTbxPause)), e.pause);
    EXPECT_EQ(IsEnabled(Control(w, kTbxStop)), e.stop);
  }
  ProgTbx_RunStateRecord().singleStepMode = 0;
  // 7 is no run state; the function reports that by returning false.
  ToolboxButtonStates unchanged;
  EXPECT_FALSE(ProgTbx_ButtonStatesFor(7, false, false, &unchanged));
}

TEST_F(ToolboxWindowTest, EditsAreRefusedDuringARunAndTheFileItemsGreyed) {
  MakeProgram(3, kStepImageCapture);
  plat::Window* w = Open();
  // Only the state is set here; no program is executing. Greying the menu items is a separate
  // call, so both are needed to imitate a run.
  Session_SetRunState(kRunRunning);
  ProgTbx_EnableEditMenus(0);
  // The commands go straight to the window's handler, past the greyed menu, so each handler has to
  // refuse by itself. One answer is queued for each message box expected, which makes five
  // commands and five boxes.
  for (unsigned id : {kTbxInsert, kTbxDelete, kTbxNew, kTbxCopy, kTbxFirstQuickButton}) {
    plat::test::Answer("messagebox", 1);
    ProgTbx_WindowCommand(w, id);
  }
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  for (const auto& b : boxes) EXPECT_EQ(b.text, kStopProgramFirst);
  // Insert, delete and new would each have changed the count, so 3 shows that none of them got
  // through.
  EXPECT_EQ(ProgTbx_Program().stepCount, 3);
  for (unsigned id : {kTbxNew, kTbxOpen, kTbxSaveAs, kTbxInsert, kTbxAppend})
    EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(w), id, 0) & plat::kMfGrayed) << id;
  Session_SetRunState(kRunStopped);
  ProgTbx_EnableEditMenus(1);
  EXPECT_FALSE(plat::GetMenuState(plat::GetMenu(w), kTbxNew, 0) & plat::kMfGrayed);
}

TEST_F(ToolboxWindowTest, SaveNeedsAFileNameAndTheTitleNamesIt) {
  plat::Window* w = Open();
  // SetUp cleared the program file name, so Save has nowhere to write and starts greyed.
  EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(w), kTbxSave, 0) & plat::kMfGrayed);
  ProgTbx_SetProgramFileName("/somewhere/Programs/part.prg");
  ProgTbx_UpdateWindowTitle();
  // The title carries only the last part of the path, without its directories.
  EXPECT_EQ(Text(w), "Program Toolbox - part.prg");
  EXPECT_FALSE(plat::GetMenuState(plat::GetMenu(w), kTbxSave, 0) & plat::kMfGrayed);
}

TEST_F(ToolboxWindowTest, CustomerMenusLackSaveExportAndButtonCounts) {
  // The mode is set before the window opens, so that its menu is built for that mode.
  Halvard_SetModeForTest(1);
  plat::Window* w = Open();
  plat::Menu* bar = plat::GetMenu(w);
  // kMenuError means the item is not in the menu at all, unlike a greyed item, which still reports
  // its flags.
  for (unsigned id : {kTbxSave, kTbxExportListing, kTbxButtons5, kTbxButtons30})
    EXPECT_EQ(plat::GetMenuState(bar, id, 0), plat::kMenuError) << id;
  EXPECT_NE(plat::GetMenuState(bar, kTbxSaveAs, 0), plat::kMenuError);
  EXPECT_NE(plat::GetMenuState(bar, kTbxCustomerSettings, 0), plat::kMenuError);
}

TEST_F(ToolboxWindowTest, ClosingDuringARunLeavesItRunning) {
  std::atomic<int> release{0};
  MakeProgram(2, kStepTimer);
  // The replaced timer step blocks until release is set, which holds the run in one place while
  // the window is closed and reopened. It reads a local variable by reference, so the run must
  // have ended before the test returns; AwaitEnd at the bottom sees to that.
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int, int*) {
    while (!release.load()) plat::Sleep(2);
    return 1;
  });
  ProgTbx_Options().runMode = 2;  // forever
  plat::Window* w = Open();
  ProgTbx_WindowCommand(w, kTbxRun);
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbx_GetRunState() == kRunRunning; }, 3000, "the run"));
  ProgTbx_CloseWindow();
  EXPECT_EQ(ProgTbx_GetRunState(), kRunRunning);
  // The new window must take its buttons, iteration number and greyed items from the run already
  // in progress, since it saw none of the run's earlier changes. The iteration is still 1 because
  // the first step has not returned.
  w = Open();
  EXPECT_FALSE(IsEnabled(Control(w, kTbxRun)));
  EXPECT_TRUE(IsEnabled(Control(w, kTbxStop)));
  EXPECT_EQ(Text(Control(w, kTbxIterationField)), "1");
  EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(w), kTbxOpen, 0) & plat::kMfGrayed);
  // Stop is requested before the step is released. In the other order the endless run could go on
  // to further steps, which no longer block.
  ProgTbx_StopProgram(1);
  release = 1;
  ASSERT_TRUE(AwaitEnd());
}

// ---- the kind selector -------------------------------------------------------

class KindSelectorTest : public ToolboxWindowTest {
 protected:
  void SetUp() override {
    ToolboxWindowTest::SetUp();
    MakeProgram(2, kStepImageCapture);
    Name(1, "Grab", kStepImageCapture);
    Name(2, "Find", kStepMeasurement);
    ProgTbx_Program().currentStep = 1;
    // Cleared last, after the program is built, so that a 1 seen later comes from the selector.
    ProgTbx_Program().unsaved = 0;
  }
  // Runs the selector with a script.
  void Select(std::function<void(plat::Window*)> script) {
    // The script is registered before the selector is shown, because showing it returns only once
    // the dialog has ended. Each script must therefore bring about an OK or Cancel.
    plat::test::OnDialog(kSelectorDialog, std::move(script));
    ProgTbx_ShowToolSettingsDialog(main);
  }
};

TEST_F(KindSelectorTest, OkMarksTheProgramUnsavedOnlyForARealChange) {
  Select([](plat::Window* d) { plat::test::Click(Control(d, plat::kIdOk)); });
  EXPECT_EQ(ProgTbx_Program().unsaved, 0);
  Select([](plat::Window* d) {
    // The new label differs from "Grab" only in case, so the comparison that decides on a real
    // change must be case-sensitive.
    plat::test::Type(Control(d, kSelLabel), "GRAB");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);
  EXPECT_STREQ(ProgTbx_Program().steps[0].name.data(), "GRAB");

  ProgTbx_Program().unsaved = 0;
  Select([](plat::Window* d) {
    plat::test::Type(Control(d, kSelLabel), std::string(300, 'x'));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(std::strlen(ProgTbx_Program().steps[0].name.data()), 255u) << "labels are cut to the record";
}

TEST_F(KindSelectorTest, OkInAKindsSettingsDialogMarksTheProgramUnsaved) {
  // Cancel (2) comes before OK (1) on purpose. The unsaved flag is not cleared between passes, so
  // an OK first would leave it at 1 and spoil the check for Cancel.
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    ProgTbx_SetSettingsDialogForTest(kStepImageCapture, [answer](plat::Window*) { return answer; });
    Select([](plat::Window* d) {
      plat::test::Click(Control(d, kSelSettings));
      plat::test::Click(Control(d, plat::kIdCancel));
    });
    EXPECT_EQ(ProgTbx_Program().unsaved, answer == 1 ? 1 : 0) << "even when the selector itself is cancelled";
  }
}

TEST_F(KindSelectorTest, AKindChangeAndBackRestoresTheRecord) {
  // Values are planted in the settings of two different kinds, so that a switch to the timer kind
  // and back is caught if it clears or overwrites either of them.
  ProgTbx_Program().steps[0].settings.capture.captureMode = 9;
  ProgTbx_Program().steps[0].settings.align.searchRegion1Left = 17;
  Select([](plat::Window* d) {
    plat::test::Click(Control(d, ProgTbx_KindRadioId(kStepTimer)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_Program().steps[0].kind, kStepTimer);
  Select([](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, ProgTbx_KindRadioId(kStepTimer))));
    plat::test::Click(Control(d, ProgTbx_KindRadioId(kStepImageCapture)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_Program().steps[0].kind, kStepImageCapture);
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.capture.captureMode, 9);
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.align.searchRegion1Left, 17);
}

TEST_F(KindSelectorTest, AKindsSettingsDialogEndsTheSelector) {
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    // The OK pass changes both kind and label of step 1, so each pass starts by putting them back.
    Name(1, "Grab", kStepImageCapture);
    // Stands in for a settings dialog that also ends the selector. The answer is posted, not sent,
    // so the selector handles it only after this function has returned and its button click is
    // finished.
    ProgTbx_SetSettingsDialogForTest(kStepTimer, [answer](plat::Window*) {
      plat::PostMessage(ProgTbx_SelectorWindow(), plat::kWmCommand, static_cast<plat::WParam>(answer), 0);
      return answer;
    });
    Select([](plat::Window* d) {
      plat::test::Type(Control(d, kSelLabel), "Wait a bit");
      plat::test::Click(Control(d, ProgTbx_KindRadioId(kStepTimer)));
      plat::test::Click(Control(d, kSelSettings));
      plat::test::Pump();  // the posted OK or Cancel ends the dialog
    });
    const bool ok = answer == 1;
    // With OK, the chosen kind and the typed label are both stored; with Cancel, both are dropped
    // and the step stays as it was.
    EXPECT_EQ(ProgTbx_Program().steps[0].kind, ok ? kStepTimer : kStepImageCapture);
    EXPECT_STREQ(ProgTbx_Program().steps[0].name.data(), ok ? "Wait a bit" : "Grab");
    EXPECT_EQ(ProgTbx_SelectorWindow(), nullptr);
  }
}

TEST_F(KindSelectorTest, RadiosTheEquipmentCannotServeAreGreyed) {
  SelectorEquipment e;
  e.stage = true;
  // One short of what each kind needs: four axes where part reorientation wants five, and one
  // camera where choosing between cameras wants at least two. Raising both by one further down
  // makes the two kinds available.
  e.axes = 4;
  e.cameraSelection = true;
  e.cameras = 1;
  ProgTbx_SetSelectorEquipmentForTest(&e);
  ProgTbx_Program().steps[0].kind = kStepCircleLocator;
  Select([](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, ProgTbx_KindRadioId(kStepCircleLocator))))
        << "a step of a greyed kind keeps its radio";
    EXPECT_FALSE(IsEnabled(Control(d, ProgTbx_KindRadioId(kStepSelectCamera))));
    EXPECT_FALSE(IsEnabled(Control(d, ProgTbx_KindRadioId(kStepPartReorientation))));
    EXPECT_TRUE(IsEnabled(Control(d, ProgTbx_KindRadioId(kStepMotionControl))));
    EXPECT_FALSE(IsEnabled(Control(d, ProgTbx_KindRadioId(kStepCircleLocator))));
    EXPECT_TRUE(IsEnabled(Control(d, ProgTbx_KindRadioId(kStepCoordinateSystem))));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  e.axes = 5;
  e.cameras = 2;
  EXPECT_EQ(ProgTbx_KindAvailable(kStepPartReorientation, e), 1);
  EXPECT_EQ(ProgTbx_KindAvailable(kStepSelectCamera, e), 1);
  EXPECT_EQ(ProgTbx_KindAvailable(kStepCircleLocator, e), 0);
  // The result is the kind counted from 0, one less than the step's own kind number, and it is
  // returned even though the kind is unavailable.
  EXPECT_EQ(ProgTbx_OpenStepSettingsDialog(main), kStepCircleLocator - 1) << "nothing opens";
}

// A station's equipment as its owners hold it once start-up has read the
// configuration files: illumination, stage, motorized optics, capture.
struct Station {
  int lights = 0;  // light sources; 0: no illumination configured
  bool stage = false;
  // The axis count matters only together with stage, so the default of 3 offers nothing by itself.
  int axes = 3;
  bool dcMotorAxis = false;  // axis 1 a DC motor
  bool optics = false;
  int capture = kTypeNone;
  int cameras = 1;
  int serialPort = 0;
};

// Sets up the state of the real equipment modules instead of the selector's test override, so
// these tests also cover how the selector works out its equipment from them.
class KindSelectorOnAStation : public KindSelectorTest {
 protected:
  void SetUp() override {
    KindSelectorTest::SetUp();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    root = std::filesystem::temp_directory_path() / ("qnselector_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const AcquisitionState& s = Acquisition_State();
    // The order here, device type, camera count, serial port, is the one TearDown relies on when
    // it restores by index.
    saved = {s.deviceType, s.cameraCount, s.serialPortOn};
  }
  void TearDown() override {
    // Equipping an empty station writes into root and overwrites the acquisition state, so it has
    // to come before the saved values are restored and the directory is removed.
    Equip(Station{});
    AcquisitionState& s = Acquisition_State();
    s.deviceType = saved[0];
    s.cameraCount = saved[1];
    s.serialPortOn = saved[2];
    std::filesystem::remove_all(root);
    KindSelectorTest::TearDown();
  }
  void Equip(const Station& station) {
    // Builds the illumination file as text, one value per line after the header. Without lights it
    // is a single 0. With three lights the lines are 1, 0, 3 and then the pairs 0 0, 1 0 and 2 0,
    // one pair for each source.
    std::string lights = App_FileHeader("\n") + (station.lights ? "1\n0\n" + std::to_string(station.lights) + "\n" : "0\n");
    for (int i = 0; i < station.lights; ++i) lights += std::to_string(i) + "\n0\n";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(root / kIlluminationFile, std::ios::binary) << lights;
    ASSERT_EQ(CCI_InitializeFrom((root / kIlluminationFile).string()), 1);

    // The stage model and the derived flags are reset first so that nothing carries over from the
    // station before. The flags are computed from the configuration and axis record, so the update
    // has to follow those assignments.
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetDerivedAxisFlagsForTest();
    MotionControl_Config().hardwarePresent = station.stage ? 1 : 0;
    MotionControl_Config().axisCount = station.axes;
    MotionControl_AxisRecord(0).dcMotor = station.dcMotorAxis ? 1 : 0;
    MotionControl_UpdateDerivedAxisFlags();

    MotorizedOpticsConfig optics;
    optics.present = station.optics ? 1 : 0;
    MotorizedOptics_SetConfig(optics);

    AcquisitionState& s = Acquisition_State();
    s.deviceType = station.capture;
    s.cameraCount = station.cameras;
    s.serialPortOn = station.serialPort;
  }
  std::filesystem::path root;
  std::array<int, 3> saved{};
};

// Each equipment row of the selector, with and without what it needs.
TEST_F(KindSelectorOnAStation, EachKindNeedingEquipmentIsOfferedOnlyWhereTheStationHasIt) {
  Station lights;
  lights.lights = 3;
  // Stations are built by copying one and changing a single thing where possible, so that a
  // differing result points to that change. The pair dcStage and dcNoStage differs only in stage
  // hardware, and illumination is offered only on the second.
  Station dcStage = lights;
  dcStage.stage = true;
  dcStage.dcMotorAxis = true;
  Station dcNoStage = dcStage;
  dcNoStage.stage = false;
  Station optics;
  optics.optics = true;
  Station stage;
  stage.stage = true;
  Station fourAxes = stage;
  fourAxes.axes = 4;
  Station fiveAxes = stage;
  fiveAxes.axes = 5;
  Station fiveAxesNoStage = fiveAxes;
  fiveAxesNoStage.stage = false;
  auto capture = [](int type, int cameras, int serialPort) {
    Station s;
    s.capture = type;
    s.cameras = cameras;
    s.serialPort = serialPort;
    return s;
  };
  // The camera rows show that two conditions must hold together. Selecting a camera takes a
  // suitable device type and more than one camera, so the analog board fails even with two. Camera
  // commands take the frame grabber and its serial port switched on, and either one alone is not
  // enough.
  const struct {
    const char* what;
    Station station;
    int kind;
    bool enabled;
  } cases[] = {
      {"no illumination", Station{}, kStepSetIllumination, false},
      {"three light sources", lights, kStepSetIllumination, true},
      {"lights, stage with DC motors through the I/O board", dcStage, kStepSetIllumination, false},
      {"lights, a DC-motor axis but no stage hardware", dcNoStage, kStepSetIllumination, true},
      {"no motorized optics", Station{}, kStepSetMotorizedOptics, false},
      {"motorized optics", optics, kStepSetMotorizedOptics, true},
      {"no stage hardware", Station{}, kStepMotionControl, false},
      {"stage hardware", stage, kStepMotionControl, true},
      {"no stage hardware", Station{}, kStepClocking, false},
      {"stage hardware", stage, kStepClocking, true},
      {"stage of four axes", fourAxes, kStepPartReorientation, false},
      {"stage of five axes", fiveAxes, kStepPartReorientation, true},
      {"five axes without stage hardware", fiveAxesNoStage, kStepPartReorientation, false},
      {"capture device with two cameras", capture(kTypeDirectX, 2, 0), kStepSelectCamera, true},
      {"frame grabber with three cameras", capture(kTypePixci, 3, 0), kStepSelectCamera, true},
      {"capture device with one camera", capture(kTypeDirectX, 1, 0), kStepSelectCamera, false},
      {"analog board with two cameras", capture(0, 2, 0), kStepSelectCamera, false},
      {"frame grabber, camera serial port on", capture(kTypePixci, 1, 1), kStepCameraCommand, true},
      {"frame grabber, camera serial port off", capture(kTypePixci, 1, 0), kStepCameraCommand, false},
      {"other device, camera serial port on", capture(kTypeDirectX, 1, 1), kStepCameraCommand, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ProgTbx_KindRadioText(c.kind)) + " on a station with " + c.what);
    Equip(c.station);
    // Starts as the opposite of the expected value, so a case fails if the selector never opens
    // and the script never runs.
    bool enabled = !c.enabled;
    Select([&](plat::Window* d) {
      enabled = IsEnabled(Control(d, ProgTbx_KindRadioId(c.kind)));
      plat::test::Click(Control(d, plat::kIdCancel));
    });
    EXPECT_EQ(enabled, c.enabled);
  }
}

TEST_F(KindSelectorTest, ADoubleClickOnTheMarkerOpensTheStepsSettingsAtOnce) {
  int opened = 0;
  ProgTbx_SetSettingsDialogForTest(kStepMeasurement, [&](plat::Window*) {
    ++opened;
    // No script is registered for the selector here, so this posted Cancel is what ends it and
    // lets the double-click return.
    plat::PostMessage(ProgTbx_SelectorWindow(), plat::kWmCommand, plat::kIdCancel, 0);
    return 2;
  });
  plat::Window* w = Open();
  int cw = 8, ch = 16;
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  if (plat::GetTextMetrics(dc, &tm)) cw = tm.aveCharWidth, ch = tm.height;
  plat::ReleaseDc(nullptr, dc);
  // A point on the marker column: with 8 by 16 characters, x = 292 + 8 = 300 and y = 16 + 30.4 +
  // 12.8, cut to 59. That is row 1, so the marker moves from step 1 to step 2, and step 2's
  // measurement settings open.
  const int x = static_cast<int>(36.5 * cw) + cw;
  const int y = static_cast<int>(ch + 1.9 * ch * 1 + 0.8 * ch);  // the second row
  plat::test::Mouse(w, plat::kWmLButtonDblClk, x, y);
  plat::test::Pump();
  EXPECT_EQ(ProgTbx_Program().currentStep, 2);
  EXPECT_EQ(opened, 1);

  Session_SetRunState(kRunRunning);
  // This click falls on row 0, which would move the marker back to step 1 if no run were in
  // progress.
  plat::test::Mouse(w, plat::kWmLButtonDown, x, static_cast<int>(ch + 0.8 * ch));
  EXPECT_EQ(ProgTbx_Program().currentStep, 2) << "the marker stays put during a run";
}

}  // namespace
}  // namespace app
