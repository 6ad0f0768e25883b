// The settings dialogs of Set Result Variable, Timer, Execute and Settings
// Toolbox Recall: what each shows, how its controls move, what OK keeps
// and what Cancel leaves alone.
#include <functional>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/help.h"
#include "common/placement.h"
#include "flow_steps_fixture.h"
#include "generalsteps/ids_flow.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using plat::test::Control;
using plat::test::Text;

// Runs four settings dialogs through scripted presses of their controls and then compares the step
// record with what OK or Cancel should have left in it. A test writes its starting values into the
// program's single step and hands `Open` a script, which acts while the dialog is up. The
// launcher's result comes back once the dialog has closed: 1 for OK, 0 for Cancel. Help starts are
// caught by a recorder that adds to this global list, so a test can count them and look at their
// arguments.
std::vector<std::vector<std::string>> gHelpStarts;
// Takes the place of the real help starter, so pressing Help launches nothing. The tests look at
// the recorded arguments and not at the returned number.
int RecordHelpStart(const std::vector<std::string>& argv) {
  gHelpStarts.push_back(argv);
  return 42;
}

// Fixture that gives each test a one-step program, a help folder with a start page and a recorder
// in place of the help starter.
class SmallStepDialogTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    // The step is made as a Wait step although no test opens a Wait dialog. The tests fill in the
    // settings they need and call the launchers directly.
    MakeProgram(1, kStepWait);
    // The current step counts from 1 while the `steps` array counts from 0, so step 1 here is the
    // record that `Current()` returns.
    ProgTbx_Program().currentStep = 1;
    // Help opens the start page of the help folder, which must be there.
    ASSERT_TRUE(plat::CreateFolders(In("Help")));
    ASSERT_TRUE(plat::WriteFile(plat::JoinPath(In("Help"), kHelpStartPage), "<!DOCTYPE html><title>Help</title>"));
    // A failed ASSERT here ends SetUp and googletest skips the test body, so no dialog opens with
    // the folders half prepared.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, folder), 1);
    // The list is global and outlives a test. Without this, the exact counts checked below would
    // include starts from earlier tests.
    gHelpStarts.clear();
    App_SetHelpStarterForTest(&RecordHelpStart);
  }
  void TearDown() override {
    // The starter hook is global too, so it is taken out before the base fixture is torn down.
    App_SetHelpStarterForTest(nullptr);
    FlowStepTest::TearDown();
  }
  // Returns a reference into the live program, so a test that keeps it sees what the dialog stored
  // without fetching the record again.
  static ProgTbxStepRecord& Current() { return ProgTbx_Program().steps[0]; }
  // Opens the dialog with `show`, drives it with `script` and gives the
  // launcher's result.
  int Open(const char* name, int (*show)(plat::Instance, plat::Window*), std::function<void(plat::Window*)> script) {
    // The script has to be registered before `show`, because `show` returns only after the dialog
    // has closed.
    plat::test::OnDialog(name, std::move(script));
    return show(App_Instance(), main);
  }
  static void Arrow(plat::Window* d, int spin, bool up) { plat::test::UpDown(Control(d, spin), up); }
  static void Press(plat::Window* d, int id) { plat::test::Click(Control(d, id)); }
};

TEST_F(SmallStepDialogTest, ResultVariableKeepsItsNumberWithinTheTable) {
  StepResultVariableSettings& s = Current().settings.resultVariable;
  // Starts one below the upper limit, so the first up arrow gives 500 and the second shows that
  // the number stops there.
  s.resultVariableNumber = 499, s.resultVariableValue = 0;
  EXPECT_EQ(Open(kResultVariableDialog, ProgTbxStep_ShowSetResultVariableSettings,
                 [](plat::Window* d) {
                   EXPECT_EQ(Text(Control(d, kResultNumber)), "499");
                   EXPECT_FALSE(plat::test::IsChecked(Control(d, kResultTrue)));
                   EXPECT_TRUE(plat::test::IsChecked(Control(d, kResultFalse)));
                   Arrow(d, kResultSpin, true);
                   Arrow(d, kResultSpin, true);
                   EXPECT_EQ(Text(Control(d, kResultNumber)), "500");
                   // The field corrects itself as soon as it is typed in, before OK: too small or
                   // empty becomes 1, too large becomes 500, and 42 stays as it is.
                   const struct {
                     const char *typed, *shown;
                   } cases[] = {{"0", "1"}, {"", "1"}, {"501", "500"}, {"99999", "500"}, {"42", "42"}};
                   for (const auto& c : cases) {
                     plat::test::Type(Control(d, kResultNumber), c.typed);
                     EXPECT_EQ(Text(Control(d, kResultNumber)), c.shown) << "typed \"" << c.typed << "\"";
                   }
                   // At the lower limit the down arrow leaves 1. The up arrow after it gives 2,
                   // the number OK is expected to store.
                   plat::SetDlgItemText(d, kResultNumber, "1");
                   Arrow(d, kResultSpin, false);
                   EXPECT_EQ(Text(Control(d, kResultNumber)), "1");
                   Arrow(d, kResultSpin, true);
                   Press(d, kResultTrue);
                   EXPECT_TRUE(plat::test::IsChecked(Control(d, kResultTrue)));
                   EXPECT_FALSE(plat::test::IsChecked(Control(d, kResultFalse)));
                   // Help leaves the dialog open, since the script still presses OK afterwards.
                   Press(d, kStepHelp);
                   Press(d, plat::kIdOk);
                 }),
            1);
  EXPECT_EQ(s.resultVariableNumber, 2);
  EXPECT_EQ(s.resultVariableValue, 1);
  // ASSERT rather than EXPECT, because the next check reads element 0 and must not run on an empty
  // list.
  ASSERT_EQ(gHelpStarts.size(), 1u);
  EXPECT_EQ(gHelpStarts[0], (std::vector<std::string>{kHelpViewer, plat::JoinPath(In("Help"), kHelpStartPage)}));

  // Cancel keeps the record whatever the dialog showed.
  EXPECT_EQ(Open(kResultVariableDialog, ProgTbxStep_ShowSetResultVariableSettings,
                 [](plat::Window* d) {
                   EXPECT_TRUE(plat::test::IsChecked(Control(d, kResultTrue)));
                   // 300 and False both differ from the stored 2 and True and are both acceptable,
                   // so an unchanged record shows that Cancel discarded them.
                   plat::test::Type(Control(d, kResultNumber), "300");
                   Press(d, kResultFalse);
                   Press(d, plat::kIdCancel);
                 }),
            0);
  EXPECT_EQ(s.resultVariableNumber, 2);
  EXPECT_EQ(s.resultVariableValue, 1);
}

TEST_F(SmallStepDialogTest, TimerStoresTheCheckedAction) {
  // The position in this array is the stored value: 0 for On, 1 for Off, 2 for Reset.
  const int radios[] = {kTimerOn, kTimerOff, kTimerReset};
  for (int stored = 0; stored < 3; ++stored) {
    // Picks the next action, wrapping at the end: 0 to 1, 1 to 2, 2 to 0. Each action is thus
    // shown once and chosen once, and OK has a change to store every time.
    const int chosen = (stored + 1) % 3;
    SCOPED_TRACE(stored);
    Current().settings.timer.timerOperationSelector = stored;
    EXPECT_EQ(Open(kTimerDialog, ProgTbxStep_ShowTimerSettings,
                   [&](plat::Window* d) {
                     // Checks all three buttons, so a second one left checked would fail as well
                     // as a missing one.
                     for (int a = 0; a < 3; ++a) EXPECT_EQ(plat::test::IsChecked(Control(d, radios[a])), a == stored) << a;
                     Press(d, radios[chosen]);
                     for (int a = 0; a < 3; ++a) EXPECT_EQ(plat::test::IsChecked(Control(d, radios[a])), a == chosen) << a;
                     Press(d, plat::kIdOk);
                   }),
              1);
    EXPECT_EQ(Current().settings.timer.timerOperationSelector, chosen);
  }
  // The last round of the loop stored 0. Reset would be 2, so finding 0 afterwards shows that
  // `kStepCancelAll` drops the choice just as Cancel does.
  EXPECT_EQ(Open(kTimerDialog, ProgTbxStep_ShowTimerSettings,
                 [&](plat::Window* d) {
                   Press(d, kTimerReset);
                   Press(d, kStepHelp);
                   Press(d, kStepCancelAll);
                 }),
            0);
  EXPECT_EQ(Current().settings.timer.timerOperationSelector, 0);
  EXPECT_EQ(gHelpStarts.size(), 1u);
}

TEST_F(SmallStepDialogTest, ExecuteKeepsATrimmedCommandLineOfAtMost2047Characters) {
  Current().settings.message.text = "/usr/bin/true --quiet";
  // 2 blanks, 2044 x, 2 blanks and "tail" make 2052 characters. Cutting at 2047 leaves one blank
  // after the x's, and trimming then leaves 2044. Trimming first would leave 2050 characters, and
  // the cut would then keep a "t" at the end, so the expected text also fixes the order of the two
  // steps.
  const std::string longLine = "  " + std::string(2044, 'x') + "  tail";
  EXPECT_EQ(Open(kExecuteDialog, ProgTbxStep_ShowExecuteSettings,
                 [&](plat::Window* d) {
                   EXPECT_EQ(Text(Control(d, kExecuteCommand)), "/usr/bin/true --quiet");
                   EXPECT_EQ(Control(d, kStepHelp), nullptr) << "this dialog has no Help";
                   plat::SetDlgItemText(d, kExecuteCommand, longLine);
                   Press(d, kStepOkAll);
                 }),
            1);
  // The first 2047 characters end in a blank, which the trim drops too.
  EXPECT_EQ(Current().settings.message.text, std::string(2044, 'x'));

  EXPECT_EQ(Open(kExecuteDialog, ProgTbxStep_ShowExecuteSettings,
                 [](plat::Window* d) {
                   // Only the blanks at the ends go; those between the words of the command stay.
                   plat::test::Type(Control(d, kExecuteCommand), "   xterm -e top   ");
                   Press(d, plat::kIdOk);
                 }),
            1);
  EXPECT_EQ(Current().settings.message.text, "xterm -e top");

  EXPECT_EQ(Open(kExecuteDialog, ProgTbxStep_ShowExecuteSettings,
                 [](plat::Window* d) {
                   plat::test::Type(Control(d, kExecuteCommand), "other");
                   Press(d, plat::kIdCancel);
                 }),
            0);
  EXPECT_EQ(Current().settings.message.text, "xterm -e top");
}

TEST_F(SmallStepDialogTest, RecallStepsItsButtonWithinOneToTwenty) {
  StepRecallSettings& s = Current().settings.recall;
  s.settingsToolboxButtonNumber = 19;
  EXPECT_EQ(Open(kRecallDialog, ProgTbxStep_ShowToolboxRecallSettings,
                 [](plat::Window* d) {
                   plat::Window* number = Control(d, kRecallButton);
                   EXPECT_EQ(Text(number), "19");
                   // The field is read-only, so the number is moved with the arrows and no typed
                   // text has to be corrected here.
                   EXPECT_TRUE(plat::GetWindowLongPtr(number, plat::kGwlStyle) & plat::kEsReadOnly);
                   for (int i = 0; i < 3; ++i) Arrow(d, kRecallSpin, true);
                   EXPECT_EQ(Text(number), "20");
                   // From 20, 19 presses reach 1; the remaining 6 show that it goes no lower. The
                   // two up arrows that follow give the 3 stored by OK.
                   for (int i = 0; i < 25; ++i) Arrow(d, kRecallSpin, false);
                   EXPECT_EQ(Text(number), "1");
                   Arrow(d, kRecallSpin, true);
                   Arrow(d, kRecallSpin, true);
                   Press(d, plat::kIdOk);
                 }),
            1);
  EXPECT_EQ(s.settingsToolboxButtonNumber, 3);

  EXPECT_EQ(Open(kRecallDialog, ProgTbxStep_ShowToolboxRecallSettings,
                 [](plat::Window* d) {
                   EXPECT_EQ(Text(Control(d, kRecallButton)), "3");
                   Arrow(d, kRecallSpin, true);
                   Press(d, kStepCancelAll);
                 }),
            0);
  EXPECT_EQ(s.settingsToolboxButtonNumber, 3);
}

// Each dialog comes back where it was last closed, apart from the others.
TEST_F(SmallStepDialogTest, EachDialogReopensWhereItWasClosed) {
  LoadDesktopGeometry();  // dialogs are kept on it
  const struct {
    const char* name;
    int (*show)(plat::Instance, plat::Window*);
  } dialogs[] = {{kResultVariableDialog, ProgTbxStep_ShowSetResultVariableSettings},
                 {kTimerDialog, ProgTbxStep_ShowTimerSettings},
                 {kExecuteDialog, ProgTbxStep_ShowExecuteSettings},
                 {kRecallDialog, ProgTbxStep_ShowToolboxRecallSettings}};
  // Each dialog gets its own place: left 40, 90, 140, 190 and top 100, 150, 200, 250. All four are
  // closed before any is reopened, so a position shared between them would show up as the last
  // one.
  int x = 40;
  for (const auto& dialog : dialogs) {
    Open(dialog.name, dialog.show, [x](plat::Window* d) {
      // The flags make the call ignore the zero size and the null window order, so only the
      // position changes. The script then closes with Cancel, which must keep the position too.
      plat::SetWindowPos(d, nullptr, x, 60 + x, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      Press(d, plat::kIdCancel);
    });
    x += 50;
  }
  // Starts again at 40, so the second pass expects the same positions in the same order.
  x = 40;
  for (const auto& dialog : dialogs) {
    Open(dialog.name, dialog.show, [x, &dialog](plat::Window* d) {
      plat::Rect r{};
      plat::GetWindowRect(d, &r);
      EXPECT_EQ(r.left, x) << dialog.name;
      EXPECT_EQ(r.top, 60 + x) << dialog.name;
      Press(d, plat::kIdCancel);
    });
    x += 50;
  }
}

}  // namespace
}  // namespace app
