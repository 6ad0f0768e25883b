// The settings dialogs of the flow steps: what they refuse, correct and store.
#include <functional>
#include <string>
#include <vector>

#include "flow_steps_fixture.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/wait.h"
#include "platform/dialogs.h"
#include "settings/ids.h"
#include "settings/units.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;
using plat::test::IsEnabled;

// Drives the settings dialogs as an operator would and then reads the step record they wrote to.
// SetUp makes a one-step program and points currentStep at it, so the dialogs and Current() meet
// on the same record. Open registers a script for the dialog's name and shows the dialog; the
// script types and clicks while it is up, and the record is read once Open has returned. A test
// that expects message boxes queues their answers before it opens the dialog.
class FlowDialogTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    // The step is made as a Wait step, yet the message, jump, pause and units dialogs edit it too,
    // each in its own part of settings.
    MakeProgram(1, kStepWait);
    // currentStep counts from 1 and steps from 0, so 1 is the record steps[0] that Current()
    // returns.
    ProgTbx_Program().currentStep = 1;
  }
  static ProgTbxStepRecord& Current() { return ProgTbx_Program().steps[0]; }
  // Opens a settings dialog with `show` and drives it with `script`.
  void Open(const char* name, int (*show)(plat::Instance, plat::Window*),
            std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(name, std::move(script));
    show(App_Instance(), main);
  }
  // Puts `text` into `field` (read whatever the mode greys), presses OK and
  // says whether the dialog stayed open.
  static bool RefusedWith(plat::Window* d, int field, const std::string& text) {
    plat::SetDlgItemText(d, field, text);
    plat::test::Click(Control(d, plat::kIdOk));
    // An accepted OK closes the dialog, so a window that is still there means a refusal.
    return plat::IsWindow(d);
  }
};

// The variable number is corrected in its field as it is typed, while the delay, channel and
// string numbers are checked only at OK.
TEST_F(FlowDialogTest, WaitSettingsCorrectTheVariableAndRefuseBadNumbers) {
  Current().settings.wait.waitModeSelector = kWaitForVariable;
  for (int i = 0; i < 3; ++i) plat::test::Answer("messagebox", 1);
  Open(kWaitDialog, ProgTbxStep_ShowWaitSettings, [](plat::Window* d) {
    // Numbers are pulled into 1 to 500: 0 and an empty field become 1, 600 becomes 500 and 42
    // stays.
    for (const auto& [typed, shown] :
         std::vector<std::pair<std::string, std::string>>{{"0", "1"}, {"", "1"}, {"600", "500"}, {"42", "42"}}) {
      plat::test::Type(Control(d, kWaitVariable), typed);
      EXPECT_EQ(plat::GetDlgItemText(d, kWaitVariable), shown) << typed;
    }
    EXPECT_TRUE(RefusedWith(d, kWaitDelay, "-1"));
    // A good delay goes back in so that the next refusal can come only from the channel; the same
    // is done for the channel before the string number.
    plat::SetDlgItemText(d, kWaitDelay, "10");
    EXPECT_TRUE(RefusedWith(d, kWaitChannel, "-1"));
    plat::SetDlgItemText(d, kWaitChannel, "2");
    EXPECT_TRUE(RefusedWith(d, kWaitString, "21"));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Invalid delay.", "Invalid I/O channel number.", "Invalid String Variable number"));
  // 50 is what the record held before the dialog opened; a stored field would show -1 or 10.
  EXPECT_EQ(Current().settings.wait.waitDelayMs, 50);  // nothing stored
}

TEST_F(FlowDialogTest, AVerdictGreysTheTextOptions) {
  Current().settings.wait.waitModeSelector = kWaitForUser;
  Open(kWaitDialog, ProgTbxStep_ShowWaitSettings, [](plat::Window* d) {
    // Saving is switched on first, so that the string number and its spin button start out enabled
    // and the greying below is a real change.
    plat::test::Click(Control(d, kWaitSaveString));
    for (int id : {kWaitNoBlank, kWaitUpperCase, kWaitAlphanumeric, kWaitSaveString, kWaitString, kWaitStringSpin})
      EXPECT_TRUE(IsEnabled(Control(d, id))) << id;
    EXPECT_FALSE(IsEnabled(Control(d, kWaitDelay)));
    plat::test::Click(Control(d, kWaitPassFail));
    for (int id : {kWaitNoBlank, kWaitUpperCase, kWaitAlphanumeric, kWaitSaveString, kWaitStringLabel, kWaitString,
                   kWaitStringSpin})
      EXPECT_FALSE(IsEnabled(Control(d, id))) << id;
    EXPECT_TRUE(IsEnabled(Control(d, kWaitMessage)));
    EXPECT_TRUE(IsEnabled(Control(d, kWaitOutput)));
    plat::test::Type(Control(d, kWaitMessage), "  Serial? ");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Current().settings.wait.requirePassFailResult, 1);
  // Saving is stored as 1 although the verdict greyed its check box: greying does not clear a
  // choice.
  EXPECT_EQ(Current().settings.wait.saveUserInputStringVariable, 1);
  EXPECT_EQ(Current().settings.wait.message, "Serial?");
}

TEST_F(FlowDialogTest, LongTextsAreCutToTheirFields) {
  Open(kMessageDialog, ProgTbxStep_ShowDisplayMessageSettings, [](plat::Window* d) {
    plat::test::Type(Control(d, kMessageText), std::string(100, 'm'));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Current().settings.message.text, std::string(79, 'm'));
  Open(kPauseDialog, ProgTbxStep_ShowPauseSettings, [](plat::Window* d) {
    plat::test::Click(Control(d, kPauseShowMessage));
    // 300 characters are typed, two of them leading blanks. 252 p's are stored; a cut to 252
    // before the trimming would leave only 250.
    plat::test::Type(Control(d, kPauseMessage), "  " + std::string(298, 'p'));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Current().settings.pause.message, std::string(252, 'p'));
  EXPECT_EQ(Current().settings.pause.displayMessage, 1);
}

// The spin button steps over 0 and 1: up from -1 gives 2, and down from 2 gives -1.
TEST_F(FlowDialogTest, JumpSkipsZeroAndOneAndRefusesThem) {
  plat::test::Answer("messagebox", 1);
  Open(kJumpDialog, ProgTbxStep_ShowJumpSettings, [](plat::Window* d) {
    plat::test::Type(Control(d, kJumpSteps), "-1");
    plat::test::UpDown(Control(d, kJumpStepsSpin), true);
    EXPECT_EQ(plat::GetDlgItemText(d, kJumpSteps), "2");
    plat::test::UpDown(Control(d, kJumpStepsSpin), false);
    EXPECT_EQ(plat::GetDlgItemText(d, kJumpSteps), "-1");
    EXPECT_TRUE(RefusedWith(d, kJumpSteps, "0"));
    plat::test::Type(Control(d, kJumpSteps), "-3");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Invalid \"Number of steps for Jump\".\nA value of 0 will result in an infinite loop."));
  EXPECT_EQ(Current().settings.jump.combineRelativeJump, -3);
}

TEST_F(FlowDialogTest, AToolboxToLoadNeedsAFile) {
  plat::test::Answer("messagebox", 1);
  Open(kMeasurementToolboxDialog, ProgTbxStep_ShowMeasurementToolboxSettings, [](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kMtbBrowse)));
    plat::test::Click(Control(d, kMtbLoad));
    EXPECT_TRUE(IsEnabled(Control(d, kMtbBrowse)));
    plat::test::Click(Control(d, plat::kIdOk));
    EXPECT_TRUE(plat::IsWindow(d));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_THAT(BoxTexts(), ElementsAre("No Measurement Toolbox file is selected."));
  EXPECT_EQ(Current().settings.measurementToolbox.setMeasurementToolboxButtonNumber2, 1);
}

TEST_F(FlowDialogTest, UnitsClampTheDecimalsAndResetGivesTheDefaults) {
  StepUnitsSettings& s = Current().settings.units;
  for (const auto& [typed, stored] : std::vector<std::pair<std::string, int>>{{"12", 10}, {"-1", 0}, {"", 0}}) {
    // A structured binding cannot be captured by name before C++20, hence the copy made in the
    // capture.
    Open(kUnitsStepDialog, ProgTbxStep_ShowUnitsSettings, [typed = typed](plat::Window* d) {
      plat::test::Click(Control(d, kUnitsDecimalsByUser));
      plat::test::Type(Control(d, kUnitsDecimalsEdit), typed);
      plat::test::Click(Control(d, plat::kIdOk));
    });
    EXPECT_EQ(s.unitsSetting4, stored) << typed;
    EXPECT_EQ(s.unitsSetting3, 1);
  }
  // The last pass left the decimals set by the user to 0 places, so Reset has those to undo as
  // well as the units picked here.
  Open(kUnitsStepDialog, ProgTbxStep_ShowUnitsSettings, [](plat::Window* d) {
    plat::test::Click(Control(d, kUnitsMicron));
    plat::test::Click(Control(d, kUnitsDms));
    plat::test::Click(Control(d, kDialogReset));
    EXPECT_FALSE(IsEnabled(Control(d, kUnitsDecimalsEdit)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(s.unitsSetting1, kUnitInch);
  EXPECT_EQ(s.unitsSetting2, kAngleDegrees);
  EXPECT_EQ(s.unitsSetting3, 0);
  EXPECT_EQ(s.unitsSetting4, 3);
}

}  // namespace
}  // namespace app
