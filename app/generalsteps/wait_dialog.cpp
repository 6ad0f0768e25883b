// The Wait / Operator Input settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "generalsteps/wait.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/settings_dialogs.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Open and the destroy handler must be given this same object, so it lives outside the dialog. It
// is file-wide, as are gReady and gOutputs, so only one wait dialog can stand at a time.
StepDialogMemory gMemory;
bool gReady = false;  // the result-variable field is corrected only once the dialog stands
// The message and every number field give at most this many characters.
constexpr size_t kFieldChars = 79;
// Variables are numbered from 1, so 1 to 500 are accepted and 0 is refused. The spin arrow, the
// correction while typing and the check in Store all take their limit from here.
constexpr int kResultVariables = 500;
constexpr int kStringVariables = 20;

// The position in this table is the WaitMode value that is stored, so the order must follow the
// enum: kWaitTrigger at index 2 stands for kWaitForInput. Reordering the rows would change the
// meaning of saved steps.
constexpr int kModeRadios[] = {kWaitFixedDelay, kWaitUserInput, kWaitTrigger, kWaitResultVariable};

// The step's outputs as the output dialogs edit them.
OutputTriggerSettings gOutputs;

// Merges two places of the record into one working copy. The variable part of the pass and fail
// sides comes from the shared triggers, while the output action, channel and duration are overlaid
// from the wait settings, along with the three data group fields.
OutputTriggerSettings OutputsOf(const ProgTbxStepRecord& step) {
  const StepWaitSettings& s = step.settings.wait;
  OutputTriggerSettings o = step.settings.shared.resultTriggers;
  o.onPass.outputAction = s.passOutputAction;
  o.onPass.channel = s.passOutputChannel;
  o.onPass.durationMs = s.passOutputDurationMs;
  o.onFail.outputAction = s.failOutputAction;
  o.onFail.channel = s.failOutputChannel;
  o.onFail.durationMs = s.failOutputDurationMs;
  o.sendToDataGroup = WaitStepMeaning::SendToGroup(s);
  o.dataGroup = WaitStepMeaning::Group(s);
  o.whichResults = WaitStepMeaning::GroupSelection(s);
  return o;
}

// The reverse of OutputsOf; a field added to one must be added to the other. The shared triggers
// get back only the three variable fields, and their own action, channel and duration stay as they
// were, because OutputsOf takes those from the wait settings.
void StoreOutputs(ProgTbxStepRecord& step, const OutputTriggerSettings& o) {
  StepWaitSettings& s = step.settings.wait;
  OutputTriggerSettings& shared = step.settings.shared.resultTriggers;
  for (auto [side, from] : {std::pair{&shared.onPass, &o.onPass}, std::pair{&shared.onFail, &o.onFail}}) {
    side->setVariable = from->setVariable;
    side->variable = from->variable;
    side->value = from->value;
  }
  s.passOutputAction = o.onPass.outputAction;
  s.passOutputChannel = o.onPass.channel;
  s.passOutputDurationMs = o.onPass.durationMs;
  s.failOutputAction = o.onFail.outputAction;
  s.failOutputChannel = o.onFail.channel;
  s.failOutputDurationMs = o.onFail.durationMs;
  // These three fields have neutral names. The order here must match the WaitStepMeaning accessors
  // that OutputsOf reads through, or the values change places on the next opening.
  s.waitSetting1 = o.sendToDataGroup;
  s.waitSetting2 = o.dataGroup;
  s.waitSetting3 = o.whichResults;
}

int CheckedMode(plat::Window* d) {
  for (int mode = 0; mode < 4; ++mode)
    if (FlowDialog_IsChecked(d, kModeRadios[mode])) return mode;
  // With no button checked the mode falls back to 0, the fixed delay.
  return 0;
}

// Only the chosen mode's group is enabled; in the user-input group the
// string variable follows its check box, and a verdict needs none of the
// text options.
void Enable(plat::Window* d) {
  // Works only from the checks in the dialog, not from the record, so it has to run again after
  // each change to a mode button, the Pass/Fail box or the string box.
  const int mode = CheckedMode(d);
  FlowDialog_Enable(d, {kWaitDelayLabel, kWaitDelay, kWaitDelaySpin}, mode == kWaitForDelay);
  FlowDialog_Enable(d, {kWaitChannelLabel, kWaitChannel, kWaitChannelSpin, kWaitHigh, kWaitLow}, mode == kWaitForInput);
  FlowDialog_Enable(d, {kWaitVariable, kWaitVariableSpin, kWaitToBe, kWaitTrue, kWaitFalse}, mode == kWaitForVariable);
  const bool user = mode == kWaitForUser;
  const bool verdict = FlowDialog_IsChecked(d, kWaitPassFail);
  // The Output button stays available with or without a verdict; WaitProc picks which output
  // dialog it opens.
  FlowDialog_Enable(d, {kWaitMessageLabel, kWaitMessage, kWaitPassFail, kWaitOutput}, user);
  FlowDialog_Enable(d, {kWaitNoBlank, kWaitUpperCase, kWaitAlphanumeric, kWaitSaveString}, user && !verdict);
  FlowDialog_Enable(d, {kWaitStringLabel, kWaitString, kWaitStringSpin},
                    user && !verdict && FlowDialog_IsChecked(d, kWaitSaveString));
}

// Fills the controls from the current step. Enable has to come after the checks are set, since it
// reads them, and gReady comes last so that filling the fields does not count as typing.
void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  const StepWaitSettings& s = step.settings.wait;
  // The Output button edits this copy, so changes made there reach the record only through Store
  // and are dropped on a cancel.
  gOutputs = OutputsOf(step);
  // A stored mode outside 0 to 3 would index past the table, so it is clamped: 7 selects the
  // result variable and -1 the fixed delay.
  plat::CheckRadioButton(d, kWaitFixedDelay, kWaitResultVariable, kModeRadios[std::clamp(s.waitModeSelector, 0, 3)]);
  plat::SetDlgItemInt(d, kWaitDelay, s.waitDelayMs, true);
  plat::SetDlgItemText(d, kWaitMessage, s.message);
  // Only the value 1 counts as set for the check boxes; another value, such as 2, shows as
  // unchecked and is stored as 0 on the next OK.
  FlowDialog_Check(d, kWaitNoBlank, s.doNotAllowBlankInput == 1);
  FlowDialog_Check(d, kWaitUpperCase, s.convertUpperCase == 1);
  FlowDialog_Check(d, kWaitAlphanumeric, s.userInputKeepOnlyAlphanumericCharacters == 1);
  FlowDialog_Check(d, kWaitSaveString, s.saveUserInputStringVariable == 1);
  plat::SetDlgItemInt(d, kWaitString, s.stringVariableNumber, true);
  FlowDialog_Check(d, kWaitPassFail, s.requirePassFailResult == 1);
  plat::SetDlgItemInt(d, kWaitChannel, s.waitInputChannel, true);
  // Here 0 is low and every other value is high, unlike the check boxes, where only 1 counts. The
  // TRUE and FALSE pair below follows the same rule.
  plat::CheckRadioButton(d, kWaitHigh, kWaitLow, s.waitInputLevel == 0 ? kWaitLow : kWaitHigh);
  plat::SetDlgItemInt(d, kWaitVariable, s.waitResultVariableVariableNumber, true);
  plat::CheckRadioButton(d, kWaitTrue, kWaitFalse, s.waitResultVariableVariableValue == 0 ? kWaitFalse : kWaitTrue);
  Enable(d);
  gReady = true;
}

// A number field as the dialog reads it: 79 characters, trimmed, leading digits.
int Read(plat::Window* d, int field) {
  std::string text = CutText(plat::GetDlgItemText(d, field), kFieldChars);
  String_Trim(text);
  // The conversion stops at the first character that is not part of a number, so "12ab" gives 12
  // and an empty field gives 0. It is done in 64 bits and then clamped, so "99999999999" becomes
  // 2147483647 instead of wrapping to some other number.
  return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), -2147483648LL, 2147483647LL));
}

// Checks the numbers, then writes the whole dialog to the current step. Returns 1 when stored and
// 0 when refused.
int Store(plat::Window* d) {
  const int variable = Read(d, kWaitVariable);
  const int delay = Read(d, kWaitDelay);
  const int channel = Read(d, kWaitChannel);
  const int string = Read(d, kWaitString);
  // All four numbers are checked whatever the mode, because all four are stored. An empty string
  // variable field reads as 0 and is refused even when the step only waits for a delay. The first
  // failing check gives the message.
  const char* refusal = variable < 1 || variable > kResultVariables ? "Invalid result variable number."
                        : delay < 0                                 ? "Invalid delay."
                        : channel < 0                               ? "Invalid I/O channel number."
                        : string < 1 || string > kStringVariables   ? "Invalid String Variable number"
                                                                    : nullptr;
  // Nothing has been written at this point, so a refusal leaves the record untouched.
  if (refusal) {
    App_MessageBox(d, refusal, "ERROR!", plat::kMbOk);
    return 0;
  }
  ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  StepWaitSettings& s = step.settings.wait;
  // From here on the settings of the modes not chosen are saved too, so switching modes later
  // brings their values back.
  s.waitModeSelector = CheckedMode(d);
  s.waitDelayMs = delay;
  s.waitInputChannel = channel;
  s.waitInputLevel = FlowDialog_IsChecked(d, kWaitLow) ? 0 : 1;
  s.waitResultVariableVariableNumber = variable;
  s.waitResultVariableVariableValue = FlowDialog_IsChecked(d, kWaitFalse) ? 0 : 1;
  s.doNotAllowBlankInput = FlowDialog_IsChecked(d, kWaitNoBlank) ? 1 : 0;
  s.convertUpperCase = FlowDialog_IsChecked(d, kWaitUpperCase) ? 1 : 0;
  s.userInputKeepOnlyAlphanumericCharacters = FlowDialog_IsChecked(d, kWaitAlphanumeric) ? 1 : 0;
  s.saveUserInputStringVariable = FlowDialog_IsChecked(d, kWaitSaveString) ? 1 : 0;
  s.stringVariableNumber = string;
  s.requirePassFailResult = FlowDialog_IsChecked(d, kWaitPassFail) ? 1 : 0;
  // The cut comes before the trim, so blanks that are trimmed away still count toward the 79
  // characters.
  std::string message = CutText(plat::GetDlgItemText(d, kWaitMessage), kFieldChars);
  String_Trim(message);
  s.message = message;
  StoreOutputs(step, gOutputs);
  return 1;
}

// Typing in the result-variable field is corrected at once.
void KeepVariableInRange(plat::Window* d) {
  // The raw text is compared, not just the number. An empty field never matches, so clearing it
  // puts a number back at once.
  const std::string text = plat::GetDlgItemText(d, kWaitVariable);
  const int typed = FlowDialog_Number(d, kWaitVariable, 0);
  const int kept = std::clamp(typed, 1, kResultVariables);
  // A number read as 600 becomes 500 and one read as 0 becomes 1. Writing the field raises another
  // change notification; by then text and number agree, so the second pass writes nothing and the
  // correction ends.
  if (std::to_string(kept) != text) plat::SetDlgItemInt(d, kWaitVariable, kept, true);
}

// Handles an arrow click for one of the four number fields and says whether it did. The lower and
// upper limits given here agree with what Store accepts, so the arrows should be changed together
// with those checks.
bool Spin(plat::Window* d, plat::LParam lParam) {
  int spin = 0, step = 0;
  if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return false;
  switch (spin) {
    case kWaitDelaySpin: FlowDialog_StepField(d, kWaitDelay, step, 0, INT32_MAX); return true;
    case kWaitChannelSpin: FlowDialog_StepField(d, kWaitChannel, step, 0, INT32_MAX); return true;
    case kWaitVariableSpin: FlowDialog_StepField(d, kWaitVariable, step, 1, kResultVariables, 1); return true;
    case kWaitStringSpin: FlowDialog_StepField(d, kWaitString, step, 1, kStringVariables, 1); return true;
    default: return false;
  }
}

// Open runs once at the start; after that, commands change only the controls and gOutputs until
// Store is called.
std::intptr_t WaitProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared so that the next opening again fills its fields without correction.
      gReady = false;
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmNotify: return Spin(d, lParam) ? 1 : 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kWaitFixedDelay:
    case kWaitUserInput:
    case kWaitTrigger:
    case kWaitResultVariable:
      // The template starts new button groups between the first and the last mode button, so the
      // grouping alone would not clear the others. The check is therefore moved explicitly across
      // the whole id range.
      plat::CheckRadioButton(d, kWaitFixedDelay, kWaitResultVariable, id);
      Enable(d);
      return 1;
    case kWaitSaveString:
    case kWaitPassFail: Enable(d); return 1;
    case kWaitVariable:
      // The field sends other notifications too, such as gaining focus; only a text change after
      // Open has finished is corrected.
      if (plat::HiWord(wParam) == plat::kEnChange && gReady) KeepVariableInRange(d);
      return 1;
    case kWaitOutput:
      // With a verdict the step has pass and fail sides to edit; without one only the data group
      // output is offered. Both dialogs work on gOutputs.
      if (FlowDialog_IsChecked(d, kWaitPassFail)) ProgTbxStep_EditOutputs(d, gOutputs);
      else ProgTbx_ShowDataGroupOutput(d, &gOutputs);
      return 1;
    // OK, OK All, Cancel and Cancel All all land here. The shared handler ends the dialog and is
    // given Store as the way to save.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

}  // namespace

// Has to run before ProgTbxStep_ShowWaitSettings, which finds the template by its id. The order of
// the controls is also their tab order, and a kWsGroup flag starts a group that lasts until the
// next one, so the flag on OK closes the TRUE and FALSE pair. Each spin sits against its field:
// the delay box starts at 208, is 50 wide, and its arrows start at 258.
void GeneralSteps_RegisterWaitTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kWaitDialog,
      ModalDialogTemplate(
          "Wait / Operator Input Settings", 320, 236,
          {RadioButton(kWaitFixedDelay, "Wait for fixed delay", 8, 8, 120, 10, kWsGroup),
           LeftText(kWaitDelayLabel, "Delay (ms):", 150, 9, 56, 10), EditBox(kWaitDelay, "", 208, 7, 50, 12),
           UpDown(kWaitDelaySpin, 258, 7, 10, 12),
           RadioButton(kWaitUserInput, "Wait for user input", 8, 28, 120, 10),
           LeftText(kWaitMessageLabel, "Message to display:", 20, 44, 84, 10),
           EditBox(kWaitMessage, "", 106, 42, 206, 12, kEsAutoHScroll),
           CheckBox(kWaitNoBlank, "Do Not Allow Blank Input", 20, 60, 126, 10),
           CheckBox(kWaitUpperCase, "Convert to Upper Case", 20, 74, 126, 10),
           CheckBox(kWaitAlphanumeric, "Keep only AlphaNumeric", 20, 88, 126, 10),
           CheckBox(kWaitSaveString, "Save as String Variable", 160, 60, 126, 10),
           LeftText(kWaitStringLabel, "String Variable #", 172, 76, 80, 10),
           EditBox(kWaitString, "", 254, 74, 30, 12), UpDown(kWaitStringSpin, 284, 74, 10, 12),
           CheckBox(kWaitPassFail, "Require Pass/Fail result", 20, 104, 126, 10),
           PushButton(kWaitOutput, "Output", 160, 101, 50, 14),
           RadioButton(kWaitTrigger, "Wait for trigger", 8, 124, 120, 10),
           LeftText(kWaitChannelLabel, "Channel #:", 20, 140, 50, 10), EditBox(kWaitChannel, "", 72, 138, 30, 12),
           UpDown(kWaitChannelSpin, 102, 138, 10, 12),
           RadioButton(kWaitHigh, "High trigger", 124, 140, 70, 10, kWsGroup),
           RadioButton(kWaitLow, "Low trigger", 200, 140, 70, 10),
           RadioButton(kWaitResultVariable, "Wait for result variable #:", 8, 162, 130, 10, kWsGroup),
           EditBox(kWaitVariable, "", 142, 160, 36, 12), UpDown(kWaitVariableSpin, 178, 160, 10, 12),
           LeftText(kWaitToBe, "to be:", 20, 180, 30, 10),
           RadioButton(kWaitTrue, "TRUE", 56, 180, 44, 10, kWsGroup), RadioButton(kWaitFalse, "FALSE", 104, 180, 48, 10),
           DefaultButton(kIdOk, "OK", 45, 212, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 103, 212, 52, 14),
           PushButton(kIdCancel, "Cancel", 161, 212, 52, 14),
           PushButton(kStepCancelAll, "Cancel All", 219, 212, 52, 14)}));
}

// Runs modally and returns the value the dialog was ended with. The step to edit is not passed in;
// the dialog takes it from GeneralSteps_CurrentStep, which must already point to the right one.
int ProgTbxStep_ShowWaitSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kWaitDialog, owner, &WaitProc));
}

}  // namespace app
