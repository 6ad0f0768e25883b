// The error settings, watchdog and output trigger dialogs: templates beside
// their procedures.
#include "runtime/settings_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "datagroups/labels.h"
#include "datagroups/prolink.h"
#include "io/digital_io.h"
#include "motion/dispatch.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/ids.h"
#include "runtime/options.h"
#include "runtime/result_variables.h"
#include "runtime/step_record.h"
#include "runtime/templates.h"

namespace app {
namespace {

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
// The sign alone is used: a negative delta is the up arrow, which callers turn into +1, and its
// size is ignored, so one notification moves a field by one. The cast holds only for an up-down
// notification, so callers test the header's code first.
bool UpArrow(plat::LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0; }
// Empty or non-numeric text reads as 0 through atoi, so a caller whose range starts above 0 has to
// raise the result itself.
int Number(plat::Window* dialog, int id) { return std::atoi(plat::GetDlgItemText(dialog, id).c_str()); }
void SetNumber(plat::Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, std::to_string(value)); }
void Enable(plat::Window* dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}
void Check(plat::Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }

// The arrow's own move is refused: the dialog wrote the field itself.
std::intptr_t Stepped(plat::Window* dialog) {
  // A dialog procedure's return value only says whether the message was handled; the answer to the
  // notification goes into the message-result slot. A nonzero answer to the delta notification
  // cancels the control's own position change, so the field isn't moved twice.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return 1;
}

// A typed number forced into its range and written back with the caret
// behind it; the write-back's own change is not corrected again.
bool gCorrecting = false;
// Text is compared, not numbers, so an in-range entry in another form is rewritten too. With the
// range 1 to 500, "600" becomes "500", "007" becomes "7" and an emptied field becomes "1", while
// "42" returns early and keeps its caret where the user left it.
void ForceTyped(plat::Window* dialog, int id, int low, int high) {
  if (gCorrecting) return;
  const std::string typed = plat::GetDlgItemText(dialog, id);
  const int forced = Clamp(std::atoi(typed.c_str()), low, high);
  if (typed == std::to_string(forced)) return;
  // Setting the text raises another change notification while SetNumber is still running, which
  // leads back into this function; the flag makes that inner call return at once.
  gCorrecting = true;
  SetNumber(dialog, id, forced);
  // Equal start and end positions place the caret without selecting anything. For "500" both are
  // 3, so the next digit typed lands after the last zero instead of at the front.
  const auto end = static_cast<plat::WParam>(std::to_string(forced).size());
  plat::SendDlgItemMessage(dialog, id, plat::kEmSetSel, end, static_cast<plat::LParam>(end));
  gCorrecting = false;
}

// ---- error settings ---------------------------------------------------------------

WindowPlacement gErrorPlacement;
// Working copy for the open dialog. ProgTbx_ShowErrorSettings fills it, clicks change its flags at
// once, the two number fields reach it on OK, and it is copied back to the caller only then, so
// Cancel needs no undo.
ProgTbxErrorSettings gError;

// Stopping takes precedence over jumping: with stopOnError at 1, the jump box and its step field
// are greyed even if jumpOnError is 1. The jump flag itself is kept, so clearing the stop box
// brings the earlier choice back.
void EnableErrorControls(plat::Window* dialog) {
  Enable(dialog, {kErrVariableLabel, kErrVariable, kErrVariableSpin, kErrValueLabel, kErrTrue, kErrFalse},
         gError.setResultOnError == 1);
  Enable(dialog, {kErrJump}, gError.stopOnError != 1);
  Enable(dialog, {kErrJumpLabel, kErrJumpStep, kErrJumpSpin}, gError.stopOnError != 1 && gError.jumpOnError == 1);
}

// Returns 1 for a message it has dealt with and 0 to leave it to default handling. Choices are
// tracked in gError as they are clicked, whereas the variable and step numbers live in their edit
// fields until OK.
std::intptr_t ErrorSettingsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gErrorPlacement);
    Check(dialog, kErrSilence, gError.silenceNonCriticalErrors == 1);
    Check(dialog, kErrStop, gError.stopOnError == 1);
    Check(dialog, kErrSetResult, gError.setResultOnError == 1);
    Check(dialog, kErrJump, gError.jumpOnError == 1);
    // Filling the fields raises change notifications as well. Holding the flag shows the stored
    // numbers as they are, without ForceTyped rewriting them: a stored variable of 0 appears as 0
    // and becomes 1 only through the clamp on OK.
    gCorrecting = true;
    SetNumber(dialog, kErrVariable, gError.errorResultVariable);
    SetNumber(dialog, kErrJumpStep, gError.errorJumpStep);
    gCorrecting = false;
    Check(dialog, kErrTrue, gError.errorResultValue == 1);
    Check(dialog, kErrFalse, gError.errorResultValue != 1);
    EnableErrorControls(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    const int d = UpArrow(lParam) ? 1 : -1;
    // The step is clamped before it is written, so up at 500 gives 501 and then 500, and down at 1
    // stays at 1. The resulting change notification finds the text already in range and leaves it
    // alone.
    if (header->idFrom == kErrVariableSpin) SetNumber(dialog, kErrVariable, Clamp(Number(dialog, kErrVariable) + d, 1, 500));
    else if (header->idFrom == kErrJumpSpin) SetNumber(dialog, kErrJumpStep, Clamp(Number(dialog, kErrJumpStep) + d, 1, 2000));
    else return 0;
    return Stepped(dialog);
  }
  if (message != plat::kWmCommand) return 0;
  const int id = static_cast<int>(plat::LoWord(wParam));
  // The low word holds the control id for edit changes and button clicks alike, so the
  // notification code has to be looked at before the switch on the id.
  if (plat::HiWord(wParam) == plat::kEnChange) {
    if (id == kErrVariable) ForceTyped(dialog, kErrVariable, 1, 500);
    else if (id == kErrJumpStep) ForceTyped(dialog, kErrJumpStep, 1, 2000);
    return 1;
  }
  switch (id) {
    case kErrSilence: gError.silenceNonCriticalErrors = Checked(dialog, id) ? 1 : 0; break;
    case kErrStop: gError.stopOnError = Checked(dialog, id) ? 1 : 0; break;
    case kErrSetResult: gError.setResultOnError = Checked(dialog, id) ? 1 : 0; break;
    case kErrJump: gError.jumpOnError = Checked(dialog, id) ? 1 : 0; break;
    case kErrTrue:
    case kErrFalse:
      // Both buttons are set from the one clicked id, which keeps exactly one of them checked and
      // in agreement with the stored 1 or 0.
      gError.errorResultValue = id == kErrTrue ? 1 : 0;
      Check(dialog, kErrTrue, id == kErrTrue);
      Check(dialog, kErrFalse, id == kErrFalse);
      break;
    case plat::kIdOk:
      // Clamped again here because the initial fill bypasses the correction done while typing;
      // whatever the fields hold, the variable ends in 1 to 500 and the step in 1 to 2000.
      gError.errorResultVariable = Clamp(Number(dialog, kErrVariable), 1, 500);
      gError.errorJumpStep = Clamp(Number(dialog, kErrJumpStep), 1, 2000);
      App_RememberPlacement(dialog, gErrorPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gErrorPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
  // Reached by the cases that break rather than return. The stop, set-result and jump flags decide
  // which controls are usable, so the enabling is worked out afresh after a click.
  EnableErrorControls(dialog);
  return 1;
}

// ---- watchdog ---------------------------------------------------------------------

WindowPlacement gWatchdogPlacement;
// The choice being edited: 1 for the motion controller, 0 for the IO input. It is kept apart from
// the options until OK, while level and channel stay in their controls for the same purpose.
int gWatchdogSource = 1;

void ShowWatchdogSource(plat::Window* dialog) {
  Check(dialog, kWdMotion, gWatchdogSource == 1);
  Check(dialog, kWdInput, gWatchdogSource == 0);
  Enable(dialog, {kWdHigh, kWdLow, kWdChannelLabel, kWdChannel, kWdChannelSpin}, gWatchdogSource == 0);
}

// Unlike the other dialogs here, this one edits the live options through a reference. They are
// read at initialisation and written only in the OK case, so that order is what makes Cancel leave
// them unchanged.
std::intptr_t WatchdogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ProgTbxOptions& o = ProgTbx_Options();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gWatchdogPlacement);
    gWatchdogSource = o.watchdogSource;
    // Without an amp controller the motion choice can't be picked, so the source is forced to the
    // input before ShowWatchdogSource checks the buttons and enables the channel controls. A
    // stored source of 1 is still only replaced if the user presses OK.
    if (MotionControl_IsAmpController() != 1) {
      Enable(dialog, {kWdMotion}, false);
      gWatchdogSource = 0;
    }
    ShowWatchdogSource(dialog);
    Check(dialog, kWdLow, o.watchdogLevel == 0);
    Check(dialog, kWdHigh, o.watchdogLevel == 1);
    SetNumber(dialog, kWdChannel, o.watchdogChannel);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || header->idFrom != kWdChannelSpin) return 0;
    const int channel = Number(dialog, kWdChannel) + (UpArrow(lParam) ? 1 : -1);
    // The lower limit is 0, not 1: down at 1 gives 0, and down at 0 gives -1, which is written
    // back as 0.
    SetNumber(dialog, kWdChannel, channel < 0 ? 0 : channel);
    return Stepped(dialog);
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kWdMotion: gWatchdogSource = 1; ShowWatchdogSource(dialog); return 1;
    case kWdInput: gWatchdogSource = 0; ShowWatchdogSource(dialog); return 1;
    case kWdHigh:
    case kWdLow:
      Check(dialog, kWdHigh, plat::LoWord(wParam) == static_cast<unsigned>(kWdHigh));
      Check(dialog, kWdLow, plat::LoWord(wParam) == static_cast<unsigned>(kWdLow));
      return 1;
    case plat::kIdOk: {
      // The level is 0 for Low and 1 otherwise, matching the way the two buttons were set up. A
      // stored level other than 0 or 1 checks neither button and is saved as 1 unless Low is
      // picked.
      o.watchdogLevel = Checked(dialog, kWdLow) ? 0 : 1;
      // Cutting the text to nine characters keeps the number within a 32-bit int, since atoi has
      // no defined result on overflow. The largest value is 999999999, and "12345678901" is read
      // as 123456789.
      o.watchdogChannel = std::atoi(plat::GetDlgItemText(dialog, kWdChannel).substr(0, 9).c_str());
      o.watchdogSource = gWatchdogSource;
      App_RememberPlacement(dialog, gWatchdogPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gWatchdogPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
}

// ---- output triggers ----------------------------------------------------------------

WindowPlacement gOutputPlacement;  // shared with the data-group-only form
// Working copy for both output dialogs, so only one of them may be open at a time. The
// set-variable and send-to-group flags change in it on each click; the other values are taken from
// the controls on OK.
OutputTriggerSettings gOutput;
// False while the output triggers dialog fills its fields, so the change notifications raised by
// that filling don't trigger the range correction of the variable numbers.
bool gOutputReady = false;

// Describes the fail or pass half of the dialog so the same code can serve both. The action
// pointer refers into gOutput, so writing through it edits the working copy. FailSide and PassSide
// fill the ids by position, so a reordered member needs the same change in both lists.
struct Side {
  OutputTriggerAction* action;
  int setVar, varLabel, var, varSpin, setTo, isTrue, isFalse;
  int nothing, high, low, channelLabel, channel, channelSpin, durationLabel, duration, durationSpin;
};

Side FailSide() {
  return {&gOutput.onFail, kOtFailSetVar, kOtFailVarLabel, kOtFailVar, kOtFailVarSpin, kOtFailSetTo, kOtFailTrue,
          kOtFailFalse, kOtFailNothing, kOtFailHigh, kOtFailLow, kOtFailChannelLabel, kOtFailChannel,
          kOtFailChannelSpin, kOtFailDurationLabel, kOtFailDuration, kOtFailDurationSpin};
}
Side PassSide() {
  return {&gOutput.onPass, kOtPassSetVar, kOtPassVarLabel, kOtPassVar, kOtPassVarSpin, kOtPassSetTo, kOtPassTrue,
          kOtPassFalse, kOtPassNothing, kOtPassHigh, kOtPassLow, kOtPassChannelLabel, kOtPassChannel,
          kOtPassChannelSpin, kOtPassDurationLabel, kOtPassDuration, kOtPassDurationSpin};
}

// Takes the id of the button to check, not an action number. Channel and duration matter only when
// a signal is output, so they are greyed for "Do nothing".
void SelectAction(plat::Window* dialog, const Side& s, int checked) {
  for (int id : {s.nothing, s.high, s.low}) Check(dialog, id, id == checked);
  Enable(dialog, {s.channelLabel, s.channel, s.channelSpin, s.durationLabel, s.duration, s.durationSpin},
         checked != s.nothing);
}

void ShowSide(plat::Window* dialog, const Side& s) {
  OutputTriggerAction& a = *s.action;
  // Action 1 is low, 2 is high and anything else shows as nothing. TakeSide applies the same
  // mapping in reverse and must change along with this one.
  SelectAction(dialog, s, a.outputAction == 1 ? s.low : (a.outputAction == 2 ? s.high : s.nothing));
  // Applied to the working copy before the number is displayed, so an adjusted channel reaches the
  // caller's settings only through OK.
  DigitalIO_ClampOutputChannel(&a.channel);
  SetNumber(dialog, s.channel, a.channel);
  SetNumber(dialog, s.duration, a.durationMs);
  SetNumber(dialog, s.var, a.variable);
  Check(dialog, s.setVar, a.setVariable == 1);
  Enable(dialog, {s.varLabel, s.var, s.varSpin, s.setTo, s.isTrue, s.isFalse}, a.setVariable == 1);
  Check(dialog, s.isTrue, a.value == 1);
  Check(dialog, s.isFalse, a.value != 1);
}

void ShowGroup(plat::Window* dialog) {
  Check(dialog, kOtSendToGroup, gOutput.sendToDataGroup == 1);
  Enable(dialog,
         {kOtGroupLabel, kOtGroup, kOtGroupSpin, kOtAllResults, kOtPassOnly, kOtFailOnly, kOtConfigureLabel,
          kOtConfigureProLink},
         gOutput.sendToDataGroup == 1);
}

// "Configure ProLink Output": the current step's ProLink settings, stored
// when the dialog ends with OK.
void ConfigureProLink(plat::Window* dialog) {
  ProgTbxProgram& program = ProgTbx_Program();
  const int number = program.currentStep;
  // Step numbers count from 1 and the array from 0, so step 1 is element 0. With no step in the
  // valid range the button does nothing, which also keeps the index inside the array.
  if (number < 1 || number > kMaxSteps) return;
  ProgTbxStepRecord& step = program.steps[static_cast<std::size_t>(number - 1)];
  // The nested dialog edits the program's own step rather than gOutput. Its OK therefore counts as
  // a program change straight away, and cancelling the surrounding dialog afterwards doesn't take
  // it back.
  if (ProLink_ShowOutputDialog(dialog, &step.settings.shared.prolink) == 1) program.unsaved = 1;
}

// "Configure Label": the current step's label settings, stored when the
// label dialog ends with OK.
void ConfigureLabel(plat::Window* dialog) {
  ProgTbxProgram& program = ProgTbx_Program();
  const int number = program.currentStep;
  if (number < 1 || number > kMaxSteps) return;
  ProgTbxStepRecord& step = program.steps[static_cast<std::size_t>(number - 1)];
  if (DataPack_ShowConfigureLabelDialog(dialog, step.settings.shared.label, step.name.data(), number) == 1)
    program.unsaved = 1;
}

// Reads one side back on OK.
void TakeSide(plat::Window* dialog, const Side& s) {
  OutputTriggerAction& a = *s.action;
  a.channel = Number(dialog, s.channel);
  a.durationMs = Number(dialog, s.duration);
  a.outputAction = Checked(dialog, s.nothing) ? 0 : (Checked(dialog, s.low) ? 1 : 2);
  a.variable = Clamp(Number(dialog, s.var), 1, 500);
  a.value = Checked(dialog, s.isTrue) ? 1 : 0;
}

std::intptr_t OutputTriggersProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  const Side sides[2] = {FailSide(), PassSide()};
  if (message == plat::kWmInitDialog) {
    gOutputReady = false;
    App_PlaceWindow(dialog, gOutputPlacement);
    for (const Side& s : sides) ShowSide(dialog, s);
    SetNumber(dialog, kOtGroup, gOutput.dataGroup);
    const int which[3] = {kOtAllResults, kOtPassOnly, kOtFailOnly};
    // The index is the stored value: 0 for all results, 1 for pass only, 2 for fail only. The OK
    // case turns the buttons back into the same numbers.
    for (int i = 0; i < 3; ++i) Check(dialog, which[i], gOutput.whichResults == i);
    ShowGroup(dialog);
    gOutputReady = true;
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    const int d = UpArrow(lParam) ? 1 : -1;
    const int id = static_cast<int>(header->idFrom);
    // The final else moves on to the other side, so the refusal of the arrow's own move is reached
    // only when one of this side's spinners matched. The group spinner belongs to neither side and
    // is handled after the loop.
    for (const Side& s : sides) {
      if (id == s.channelSpin)
        SetNumber(dialog, s.channel,
                  Clamp(Number(dialog, s.channel) + d, DigitalIO_GetFirstOutputChannel(), DigitalIO_GetLastOutputChannel()));
      else if (id == s.durationSpin) SetNumber(dialog, s.duration, std::max(0, Number(dialog, s.duration) + d));
      else if (id == s.varSpin) SetNumber(dialog, s.var, Clamp(Number(dialog, s.var) + d, 1, 500));
      else continue;
      return Stepped(dialog);
    }
    if (id == kOtGroupSpin) {
      SetNumber(dialog, kOtGroup, std::max(1, Number(dialog, kOtGroup) + d));
      return Stepped(dialog);
    }
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = static_cast<int>(plat::LoWord(wParam));
  if (plat::HiWord(wParam) == plat::kEnChange) {
    if (!gOutputReady || gCorrecting) return 1;
    for (const Side& s : sides)
      if (id == s.var) {
        const int typed = Number(dialog, s.var);
        // Only the result variable is corrected during typing: 700 turns into 500, and an emptied
        // field reads as 0 and turns into 1. Channel, duration and group are looked at when OK is
        // pressed.
        if (typed <= 0 || typed > 500) {
          gCorrecting = true;
          SetNumber(dialog, s.var, typed <= 0 ? 1 : 500);
          gCorrecting = false;
        }
      }
    return 1;
  }
  for (const Side& s : sides) {
    if (id == s.nothing || id == s.high || id == s.low) {
      SelectAction(dialog, s, id);
      return 1;
    }
    if (id == s.setVar) {
      // The stored flag is flipped rather than read from the box, so the two must start out equal;
      // ShowSide sees to that when the dialog opens.
      s.action->setVariable = s.action->setVariable == 1 ? 0 : 1;
      Enable(dialog, {s.varLabel, s.var, s.varSpin, s.setTo, s.isTrue, s.isFalse}, s.action->setVariable == 1);
      return 1;
    }
    if (id == s.isTrue || id == s.isFalse) {
      Check(dialog, s.isTrue, id == s.isTrue);
      Check(dialog, s.isFalse, id == s.isFalse);
      return 1;
    }
  }
  switch (id) {
    case kOtSendToGroup:
      gOutput.sendToDataGroup = gOutput.sendToDataGroup == 1 ? 0 : 1;
      ShowGroup(dialog);
      return 1;
    case kOtConfigureLabel:
      ConfigureLabel(dialog);
      return 1;
    case kOtConfigureProLink:
      ConfigureProLink(dialog);
      return 1;
    case kOtAllResults:
    case kOtPassOnly:
    case kOtFailOnly:
      for (int w : {kOtAllResults, kOtPassOnly, kOtFailOnly}) Check(dialog, w, w == id);
      return 1;
    case plat::kIdOk: {
      // The typed numbers are tried on a copy first. A refusal shows its text and returns without
      // ending the dialog, so the user can correct the entry and gOutput still holds its earlier
      // numbers.
      OutputTriggerSettings typed = gOutput;
      typed.onFail.channel = Number(dialog, kOtFailChannel);
      typed.onPass.channel = Number(dialog, kOtPassChannel);
      typed.onFail.durationMs = Number(dialog, kOtFailDuration);
      typed.onPass.durationMs = Number(dialog, kOtPassDuration);
      typed.dataGroup = Number(dialog, kOtGroup);
      if (const char* refusal = ProgTbx_CheckOutputTriggerSettings(typed)) {
        App_MessageBox(dialog, refusal, "ERROR!", plat::kMbOk);
        return 1;
      }
      for (const Side& s : sides) TakeSide(dialog, s);
      gOutput.dataGroup = typed.dataGroup;
      gOutput.whichResults = Checked(dialog, kOtAllResults) ? 0 : (Checked(dialog, kOtPassOnly) ? 1 : 2);
      App_RememberPlacement(dialog, gOutputPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gOutputPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
}

// Edits just the send flag and the group number. The rest of gOutput, including both trigger
// actions, passes through untouched and returns to the caller as it came.
std::intptr_t DataGroupOutputProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gOutputPlacement);
    SetNumber(dialog, kOtGroup, gOutput.dataGroup);
    ShowGroup(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || header->idFrom != kOtGroupSpin) return 0;
    // An empty field counts as 1.
    const std::string typed = plat::GetDlgItemText(dialog, kOtGroup);
    // Without this case an empty field would read as 0 and the up arrow would give 1. Treated as
    // 1, up gives 2, and down gives 0, which the lower limit raises to 1.
    const int current = typed.empty() ? 1 : std::atoi(typed.c_str());
    SetNumber(dialog, kOtGroup, std::max(1, current + (UpArrow(lParam) ? 1 : -1)));
    return Stepped(dialog);
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOtSendToGroup:
      gOutput.sendToDataGroup = gOutput.sendToDataGroup == 1 ? 0 : 1;
      ShowGroup(dialog);
      return 1;
    case kOtConfigureLabel:
      ConfigureLabel(dialog);
      return 1;
    case plat::kIdOk: {
      const int group = Number(dialog, kOtGroup);
      // This form's group field isn't limited to digits, so a minus sign can be typed and has to
      // be refused here. The dialog stays open after the message.
      if (group < 0) {
        App_MessageBox(dialog, "Invalid Data Group.", "ERROR!", plat::kMbOk);
        return 1;
      }
      gOutput.dataGroup = group;
      App_RememberPlacement(dialog, gOutputPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gOutputPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
}

// The items of one side of the output triggers dialog, at column x.
std::vector<plat::DialogItem> SideItems(const Side& s, const char* title, int x) {
  // The group style on TRUE and on "Do nothing" starts a new set of radio buttons at each, so
  // arrow keys move within one set and not across both. Labels with id -1 are ones the code never
  // has to enable or address.
  return {plat::GroupBox(-1, title, x, 5, 150, 150),
          plat::CheckBox(s.setVar, "Set result variable", x + 8, 17, 100, 10),
          plat::LeftText(s.varLabel, "Variable #:", x + 16, 31, 45, 10),
          plat::EditBox(s.var, "", x + 62, 29, 40, 12, plat::kEsNumber),
          plat::UpDown(s.varSpin, x + 102, 29, 10, 12),
          plat::LeftText(s.setTo, "Set to:", x + 16, 46, 30, 10),
          plat::RadioButton(s.isTrue, "TRUE", x + 50, 45, 40, 10, plat::kWsGroup),
          plat::RadioButton(s.isFalse, "FALSE", x + 95, 45, 45, 10),
          plat::LeftText(-1, "Signal Output:", x + 8, 62, 80, 10),
          plat::RadioButton(s.nothing, "Do nothing", x + 16, 74, 80, 10, plat::kWsGroup),
          plat::RadioButton(s.high, "Set to High", x + 16, 86, 80, 10),
          plat::RadioButton(s.low, "Set to Low", x + 16, 98, 80, 10),
          plat::LeftText(s.channelLabel, "Channel #:", x + 16, 114, 45, 10),
          plat::EditBox(s.channel, "", x + 70, 112, 40, 12, plat::kEsNumber),
          plat::UpDown(s.channelSpin, x + 110, 112, 10, 12),
          plat::LeftText(s.durationLabel, "Duration (ms):", x + 16, 132, 52, 10),
          plat::EditBox(s.duration, "", x + 70, 130, 40, 12),
          plat::UpDown(s.durationSpin, x + 110, 130, 10, 12)};
}

}  // namespace

// The dialogs are opened by the ids registered here, so this has to run before any of the show
// functions below.
void ProgTbx_RegisterSettingsTemplates() {
  plat::RegisterDialogTemplate(
      kErrorSettingsDialog,
      plat::ModalDialogTemplate(
          "Program Toolbox Options - Error Settings", 230, 150,
          {plat::CheckBox(kErrSilence, "Disable non-critical error messages", 10, 8, 200, 10),
           plat::CheckBox(kErrStop, "Stop program on error", 10, 22, 200, 10),
           plat::CheckBox(kErrSetResult, "Set Result Variable on Program Error", 10, 38, 200, 10),
           plat::LeftText(kErrVariableLabel, "Result Variable #:", 22, 53, 65, 10),
           plat::EditBox(kErrVariable, "", 90, 51, 40, 12, plat::kEsNumber),
           plat::UpDown(kErrVariableSpin, 130, 51, 10, 12),
           plat::LeftText(kErrValueLabel, "Set Result Variable", 22, 69, 65, 10),
           plat::RadioButton(kErrTrue, "TRUE", 90, 68, 40, 10, plat::kWsGroup),
           plat::RadioButton(kErrFalse, "FALSE", 135, 68, 45, 10),
           plat::CheckBox(kErrJump, "Jump to specific program step on error", 10, 86, 200, 10),
           plat::LeftText(kErrJumpLabel, "Program Step Num:", 22, 101, 65, 10),
           plat::EditBox(kErrJumpStep, "", 90, 99, 40, 12, plat::kEsNumber),
           plat::UpDown(kErrJumpSpin, 130, 99, 10, 12),
           plat::DefaultButton(plat::kIdOk, "OK", 55, 125, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 125, 125, 50, 14)}));
  // High carries its own group style to separate the level pair from the source pair above it;
  // both pairs have a checked button at the same time.
  plat::RegisterDialogTemplate(
      kWatchdogDialog,
      plat::ModalDialogTemplate("Watchdog Signal Settings", 200, 120,
                                {plat::GroupBox(-1, "Emergency Stop conditions:", 5, 5, 190, 85),
                                 plat::RadioButton(kWdMotion, "Motion controller-based", 12, 18, 150, 10, plat::kWsGroup),
                                 plat::RadioButton(kWdInput, "IO signal-based", 12, 32, 150, 10),
                                 plat::LeftText(kWdChannelLabel, "Channel #:", 24, 48, 40, 10),
                                 plat::EditBox(kWdChannel, "", 66, 46, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kWdChannelSpin, 106, 46, 10, 12),
                                 plat::RadioButton(kWdHigh, "High", 24, 66, 40, 10, plat::kWsGroup),
                                 plat::RadioButton(kWdLow, "Low", 70, 66, 40, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 40, 98, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 110, 98, 50, 14)}));
  // Each side's frame is 150 units wide: On Fail spans 5 to 155 and On Pass starts at 160, leaving
  // a gap of 5. Item order is also the keyboard's tab order, so the sides come before the data
  // group controls and the buttons.
  std::vector<plat::DialogItem> items = SideItems(FailSide(), "On Fail:", 5);
  for (auto& item : SideItems(PassSide(), "On Pass:", 160)) items.push_back(item);
  // The doubled ampersand in the frame's title displays as a single one; a lone ampersand would
  // mark the next character as a keyboard shortcut.
  for (auto& item : std::vector<plat::DialogItem>{
           plat::GroupBox(-1, "Data Collection, Analysis && Statistics", 5, 160, 305, 60),
           plat::CheckBox(kOtSendToGroup, "Send Results to a Data Group", 12, 172, 130, 10),
           plat::RadioButton(kOtAllResults, "All results", 12, 186, 60, 10, plat::kWsGroup),
           plat::RadioButton(kOtPassOnly, "Pass only", 75, 186, 55, 10),
           plat::RadioButton(kOtFailOnly, "Fail only", 132, 186, 55, 10),
           plat::LeftText(kOtGroupLabel, "Data Group #:", 12, 203, 50, 10),
           plat::EditBox(kOtGroup, "", 64, 201, 35, 12, plat::kEsNumber),
           plat::UpDown(kOtGroupSpin, 99, 201, 10, 12),
           plat::PushButton(kOtConfigureLabel, "Configure Label", 195, 172, 105, 14),
           plat::PushButton(kOtConfigureProLink, "Configure ProLink Output", 195, 192, 105, 14),
           plat::DefaultButton(plat::kIdOk, "OK", 90, 228, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 170, 228, 50, 14)})
    items.push_back(item);
  plat::RegisterDialogTemplate(kOutputTriggersDialog, plat::ModalDialogTemplate("Output settings", 315, 248, items));
  // The smaller form reuses the control ids of the full dialog, which is what lets ShowGroup and
  // ConfigureLabel serve both procedures.
  plat::RegisterDialogTemplate(
      kDataGroupOutputDialog,
      plat::ModalDialogTemplate("Output settings", 200, 95,
                                {plat::CheckBox(kOtSendToGroup, "Send Results to a Data Group", 10, 10, 150, 10),
                                 plat::LeftText(kOtGroupLabel, "Data Group #:", 20, 28, 50, 10),
                                 plat::EditBox(kOtGroup, "", 72, 26, 35, 12),
                                 plat::UpDown(kOtGroupSpin, 107, 26, 10, 12),
                                 plat::PushButton(kOtConfigureLabel, "Configure Label", 20, 46, 90, 14),
                                 plat::DefaultButton(plat::kIdOk, "OK", 40, 72, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 110, 72, 50, 14)}));
}

// The settings pointer is read and written without a null test, so it must be valid. Any dialog
// result other than 1, including a failure to open, is treated as Cancel and leaves the caller's
// settings as they were.
int ProgTbx_ShowErrorSettings(plat::Window* owner, ProgTbxErrorSettings* settings) {
  gError = *settings;
  if (plat::DialogBox(App_Instance(), kErrorSettingsDialog, owner, &ErrorSettingsProc) != 1) return 0;
  *settings = gError;
  return 1;
}

// Takes no settings because the procedure works on the program's options directly; a result of 1
// means they have already been updated.
int ProgTbx_ShowWatchdogSettings(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kWatchdogDialog, owner, &WatchdogProc) == 1 ? 1 : 0;
}

int ProgTbx_ShowDataGroupOutput(plat::Window* owner, OutputTriggerSettings* settings) {
  gOutput = *settings;
  if (plat::DialogBox(App_Instance(), kDataGroupOutputDialog, owner, &DataGroupOutputProc) != 1) return 0;
  *settings = gOutput;
  return 1;
}

// Copies in and out through the same gOutput as the data-group form. The copy at the start also
// discards anything left over from an earlier dialog that was cancelled.
int ProgTbx_ShowOutputTriggers(plat::Window* owner, OutputTriggerSettings* settings) {
  gOutput = *settings;
  if (plat::DialogBox(App_Instance(), kOutputTriggersDialog, owner, &OutputTriggersProc) != 1) return 0;
  *settings = gOutput;
  return 1;
}

}  // namespace app
