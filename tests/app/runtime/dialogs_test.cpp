// The error settings, watchdog and output trigger dialogs, driven as a user
// would.
#include "acquisition/state.h"
#include "datagroups/ids.h"
#include "datagroups/labels.h"
#include "fixture.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/ids.h"
#include "runtime/options_dialog.h"
#include "runtime/settings_dialogs.h"

namespace app {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// Plays a user in the runtime's settings dialogs and checks how controls react while a dialog is
// open and what reaches the settings when it closes. A callback is registered for a dialog and
// runs when that dialog opens, so registration comes before the Show call and the checks on stored
// values after it. Show gives 1 for OK and 0 for Cancel, and Cancel leaves the dialog's own
// settings as they were. Some tests edit a local record, others the global options or program.
TEST_F(RuntimeTest, ErrorSettingsForceTypedNumbersIntoRange) {
  ProgTbxErrorSettings s;
  // Stop starts off so that the jump check box can be used; ticking Stop later greys it.
  s.stopOnError = 0;
  s.setResultOnError = 1;
  plat::test::OnDialog(kErrorSettingsDialog, [](plat::Window* d) {
    EXPECT_TRUE(IsEnabled(Control(d, kErrJump)));
    EXPECT_FALSE(IsEnabled(Control(d, kErrJumpStep))) << "follows the jump check box";
    Click(Control(d, kErrJump));
    EXPECT_TRUE(IsEnabled(Control(d, kErrJumpStep)));
    // The range 1 to 2000 is applied to the typed text before OK: 0 becomes 1 and 2500 becomes
    // 2000.
    Type(Control(d, kErrJumpStep), "0");
    EXPECT_EQ(Text(Control(d, kErrJumpStep)), "1");
    Type(Control(d, kErrJumpStep), "2500");
    EXPECT_EQ(Text(Control(d, kErrJumpStep)), "2000");
    Type(Control(d, kErrVariable), "12");
    Click(Control(d, kErrTrue));
    Click(Control(d, kErrStop));
    EXPECT_FALSE(IsEnabled(Control(d, kErrJump))) << "stopping leaves nothing to jump to";
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowErrorSettings(main, &s), 1);
  // Stop greyed the jump check box, but greying does not erase: the tick and the step number are
  // stored all the same.
  EXPECT_EQ(s.errorJumpStep, 2000);
  EXPECT_EQ(s.jumpOnError, 1);
  EXPECT_EQ(s.errorResultVariable, 12);
  EXPECT_EQ(s.errorResultValue, 1);
  EXPECT_EQ(s.stopOnError, 1);

  const ProgTbxErrorSettings before = s;
  plat::test::OnDialog(kErrorSettingsDialog, [](plat::Window* d) {
    Click(Control(d, kErrSilence));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowErrorSettings(main, &s), 0);
  EXPECT_EQ(s.silenceNonCriticalErrors, before.silenceNonCriticalErrors);
}

TEST_F(RuntimeTest, WithoutTheDrivesTheWatchdogDialogOffersOnlyTheInput) {
  // Starts from the motion source, which cannot be chosen here, so OK has to bring it back to the
  // input, source 0.
  ProgTbx_Options().watchdogSource = 1;
  plat::test::OnDialog(kWatchdogDialog, [](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kWdMotion)));
    EXPECT_TRUE(IsEnabled(Control(d, kWdChannel)));
    Type(Control(d, kWdChannel), "3");
    Click(Control(d, kWdHigh));
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowWatchdogSettings(main), 1);
  EXPECT_EQ(ProgTbx_Options().watchdogSource, 0);
  EXPECT_EQ(ProgTbx_Options().watchdogChannel, 3);
  EXPECT_EQ(ProgTbx_Options().watchdogLevel, 1);
}

TEST_F(RuntimeTest, TheOutputDialogRefusesAChannelOutsideTheDeviceAndCancelKeepsTheStep) {
  OutputTriggerSettings step;
  // Channel 8 is inside the device, as the second half shows by storing it unchanged.
  step.onPass.channel = step.onFail.channel = 8;
  // Answers the refusal's message box, which opens from inside the callback while OK is being
  // handled.
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kOutputTriggersDialog, [](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kOtPassChannel))) << "do nothing: no channel";
    Click(Control(d, kOtPassLow));
    EXPECT_TRUE(IsEnabled(Control(d, kOtPassChannel)));
    // Unlike a variable number, a channel is not corrected while it is typed; it is judged on OK.
    Type(Control(d, kOtPassChannel), "0");
    Click(Control(d, kOtPassSetVar));
    Click(Control(d, plat::kIdOk));  // refused: the dialog stays
    // Reaching Cancel depends on the refused OK having kept the dialog open. The call then returns
    // 0 and the ticked variable is not stored.
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowOutputTriggers(main, &step), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Invalid \"On Pass\" channel number.");
  EXPECT_EQ(step.onPass.setVariable, 0) << "cancelled";

  plat::test::OnDialog(kOutputTriggersDialog, [](plat::Window* d) {
    // The same record goes in again. The refused channel 0 was never stored, so it does not stand
    // in the way of this OK.
    Click(Control(d, kOtFailSetVar));
    Type(Control(d, kOtFailVar), "0");
    // Raised to the lowest variable number as it is typed, with no message box.
    EXPECT_EQ(Text(Control(d, kOtFailVar)), "1");
    Type(Control(d, kOtFailVar), "3");
    Click(Control(d, kOtFailTrue));
    Click(Control(d, kOtFailLow));
    Type(Control(d, kOtFailDuration), "200");
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowOutputTriggers(main, &step), 1);
  EXPECT_EQ(step.onFail.setVariable, 1);
  EXPECT_EQ(step.onFail.variable, 3);
  EXPECT_EQ(step.onFail.value, 1);
  EXPECT_EQ(step.onFail.outputAction, 1);
  EXPECT_EQ(step.onFail.channel, 8);
  EXPECT_EQ(step.onFail.durationMs, 200);
}


TEST_F(RuntimeTest, TheOptionsDialogTakesItsFieldsOnlyOnOk) {
  // A reference to the live options, so the checks after each dialog see what it stored.
  ProgTbxOptions& o = ProgTbx_Options();
  o.runMode = 1;
  o.iterationCount = 4;
  o.watchdogSource = 0;
  o.watchdogChannel = 2;
  // Arrows and a watchdog change, then Cancel: nothing changes, the watchdog
  // included although its own dialog wrote it at once.
  plat::test::OnDialog(kWatchdogDialog, [](plat::Window* d) {
    Type(Control(d, kWdChannel), "9");
    Click(Control(d, plat::kIdOk));
  });
  plat::test::OnDialog(kOptionsDialog, [](plat::Window* d) {
    // One arrow step up from the stored 4.
    plat::test::UpDown(Control(d, kOptIterationsSpin), true);
    EXPECT_EQ(Text(Control(d, kOptIterations)), "5");
    Click(Control(d, kOptForever));
    EXPECT_FALSE(IsEnabled(Control(d, kOptIterations)));
    EXPECT_EQ(Text(Control(d, kOptIterations)), "5") << "kept while disabled";
    // This click runs the watchdog dialog to its end, so the 9 is already in the live options on
    // the next line. Cancel then has to put back the 2 that was there at opening.
    Click(Control(d, kOptWatchdogSettings));
    EXPECT_EQ(ProgTbx_Options().watchdogChannel, 9);
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowOptionsDialog(main), 0);
  EXPECT_EQ(o.iterationCount, 4);
  EXPECT_EQ(o.runMode, 1);
  EXPECT_EQ(o.watchdogChannel, 2);

  // OK: a first-iteration count of 0 is refused, then fields are taken; a
  // negative start-up pause counts as none.
  MakeProgram(3, kStepTimer);
  // Cleared after MakeProgram, so that the 1 at the end comes from the dialog's OK.
  ProgTbx_Program().unsaved = 0;
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kOptionsDialog, [](plat::Window* d) {
    Click(Control(d, kOptFirstOnce));
    Type(Control(d, kOptFirstOnceCount), "0");
    // Refused with a box while the dialog stays open, so the steps below correct the count to 2
    // and press OK a second time.
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kOptFirstOnceCount), "2");
    Click(Control(d, kOptStartupPause));
    // Accepted as typed and turned into 0 when the fields are taken, unlike the count of 0 above,
    // which is refused.
    Type(Control(d, kOptStartupMs), "-40");
    Type(Control(d, kOptUndefinedText), "n/a");
    Click(Control(d, kOptForever));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_ShowOptionsDialog(main), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Invalid number of instructions to\nexecute only on the first iteration.");
  EXPECT_EQ(o.firstStepsOnceEnabled, 1);
  EXPECT_EQ(o.firstStepsOnceCount, 2);
  EXPECT_EQ(o.startupPauseEnabled, 1);
  EXPECT_EQ(o.startupPauseMs, 0);
  EXPECT_STREQ(o.undefinedValueText.data(), "n/a");
  EXPECT_EQ(o.runMode, 2);
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);
}

// The on-command capture's "Settings" sets the exposure and readout that a
// camera triggering itself (SV commands on) does not take: greyed then, as
// on every device but the PIXCI frame grabber, which alone offers the mode.
TEST_F(RuntimeTest, TheOnCommandSettingsAreGreyedForACameraThatTriggersItself) {
  struct Case {
    const char* what;
    int device, svCommands, captureMode;
    bool onCommand, settings;  // enabled at opening
    bool settingsAfterClick;   // after "Start capture when command is given"
  };
  // Settings is enabled at opening when three things meet: PIXCI, SV commands off and capture mode
  // 1. A click on the mode can supply the third but not the other two, so the grab row goes from
  // false to true while the SV rows stay false.
  const Case cases[] = {
      {"PIXCI, on command", kTypePixci, 0, 1, true, true, true},
      {"PIXCI with SV commands, on command", kTypePixci, 1, 1, true, false, false},
      {"PIXCI, grab", kTypePixci, 0, 2, true, false, true},
      {"PIXCI with SV commands, most recent image", kTypePixci, 1, 0, true, false, false},
      {"DirectShow, on command", kTypeDirectX, 0, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the dialog opens, because the first two expectations read its state without a
    // click.
    Acquisition_State().deviceType = c.device;
    Acquisition_State().svCommandsOn = c.svCommands;
    ProgTbx_Options().captureMode = c.captureMode;
    // c can be captured by reference because the callback runs inside the Show call below, within
    // the same pass of the loop.
    plat::test::OnDialog(kOptionsDialog, [&c](plat::Window* d) {
      EXPECT_EQ(IsEnabled(Control(d, kOptCaptureOnCommand)), c.onCommand);
      EXPECT_EQ(IsEnabled(Control(d, kOptCaptureSettings)), c.settings);
      // On the other device the mode itself is greyed, so the clicks are left out.
      if (c.onCommand) {
        Click(Control(d, kOptCaptureOnCommand));
        EXPECT_EQ(IsEnabled(Control(d, kOptCaptureSettings)), c.settingsAfterClick);
        // Leaving the mode greys Settings again, even where the click before had enabled it.
        Click(Control(d, kOptCaptureGrab));
        EXPECT_FALSE(IsEnabled(Control(d, kOptCaptureSettings)));
      }
      Click(Control(d, plat::kIdCancel));
    });
    EXPECT_EQ(ProgTbx_ShowOptionsDialog(main), 0);
  }
  // The acquisition state is global, so the device and SV commands are left at 0 for tests that
  // follow.
  Acquisition_State().deviceType = 0;
  Acquisition_State().svCommandsOn = 0;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(RuntimeTest, TheDataGroupOutputDialogSpinsFromOneAndKeepsTheStepOnCancel) {
  OutputTriggerSettings step;
  // The group number is stored although sending is off; that is why its field is greyed at opening
  // and 4 is still there later.
  step.dataGroup = 4;
  plat::test::OnDialog(kDataGroupOutputDialog, [](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(d, kOtGroup)));
    plat::test::Click(plat::test::Control(d, kOtSendToGroup));
    // Arrow down on an empty field gives 1, the lowest group, not 0 or a negative number.
    plat::test::Type(plat::test::Control(d, kOtGroup), "");
    plat::test::UpDown(plat::test::Control(d, kOtGroupSpin), false);
    EXPECT_EQ(plat::test::Text(plat::test::Control(d, kOtGroup)), "1");
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowDataGroupOutput(main, &step), 0);
  // Cancel drops both the tick and the 1 in the group field.
  EXPECT_EQ(step.sendToDataGroup, 0);
  EXPECT_EQ(step.dataGroup, 4);
  plat::test::OnDialog(kDataGroupOutputDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kOtSendToGroup));
    // The spin starts from the kept 4, so one step up gives 5.
    plat::test::UpDown(plat::test::Control(d, kOtGroupSpin), true);
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_ShowDataGroupOutput(main, &step), 1);
  EXPECT_EQ(step.sendToDataGroup, 1);
  EXPECT_EQ(step.dataGroup, 5);
}


// "Configure Label" edits the current step's label settings; the label
// dialog's OK stores them, the output dialog's Cancel does not take them back.
TEST_F(RuntimeTest, ConfigureLabelEditsTheCurrentStepsLabel) {
  MakeProgram(3, kStepTimer);
  // Steps are numbered from 1 but stored from 0, so current step 2 is steps[1].
  ProgTbx_Program().currentStep = 2;
  ProgTbxStepRecord& step = ProgTbx_Program().steps[1];
  std::snprintf(step.name.data(), step.name.size(), "%s", "Bore");
  // The output settings are a local record while the label lives in the step itself, so cancelling
  // the outer dialog does not reach the label.
  OutputTriggerSettings output;
  output.sendToDataGroup = 1;
  std::string preview;
  plat::test::OnDialog(kDataGroupOutputDialog, [&](plat::Window* d) {
    // Registered before the click that opens the label dialog, because that click does not return
    // until the label dialog has closed.
    plat::test::OnDialog(kConfigureLabelDialog, [&](plat::Window* label) {
      plat::test::Click(plat::test::Control(label, kLabelCustomize));
      plat::test::Click(plat::test::Control(label, kLabelStepNumber));
      plat::test::Click(plat::test::Control(label, kLabelIteration));
      // Taken before OK closes the label dialog, and compared after both dialogs are gone.
      preview = plat::test::Text(plat::test::Control(label, kLabelPreview));
      plat::test::Click(plat::test::Control(label, plat::kIdOk));
    });
    ASSERT_TRUE(plat::test::IsEnabled(plat::test::Control(d, kOtConfigureLabel)));
    plat::test::Click(plat::test::Control(d, kOtConfigureLabel));
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  ProgTbx_ShowDataGroupOutput(main, &output);
  // Step number 2, the step's name and the iteration are joined; with no run started the iteration
  // shows as 1.
  EXPECT_EQ(preview, "2: Bore It.#1");
  const StepLabelSettings& label = step.settings.shared.label;
  EXPECT_EQ(label.customize, 1);
  EXPECT_EQ(label.includeStepNumber, 1);
  EXPECT_EQ(label.appendIteration, 1);
  // Nothing was typed in the label dialog, so the stored text is the step's own name, without the
  // number and iteration that the preview adds.
  EXPECT_EQ(label.text, "Bore");
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);
}

}  // namespace
}  // namespace app
