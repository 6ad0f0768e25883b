// The Jump settings dialog: template beside the procedure. It edits a
// working copy of the result-variable list; the record changes only on OK.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/msgbox.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/jump.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

StepDialogMemory gMemory;

// The dialog's state between messages. It holds the full list and not just the first `count`
// entries, so lowering the count and raising it again brings the earlier variable numbers back.
struct Working {
  std::array<std::int32_t, kJumpConditionCapacity> variables{};
  int entry = 1;  // the "No." shown, 1-based
  // Kept from 1 to kJumpConditionCapacity; `entry` never exceeds it, which keeps `entry - 1` a
  // valid index into `variables`.
  int count = 1;
  bool ready = false;  // typing is corrected only once the dialog stands
};
Working gWork;

// Works out every enabled state afresh from the buttons, so it must run after the checks have been
// changed, not before. The times field needs both Direct and Counted; the choice between relative
// and absolute applies in either mode.
void EnableByChoices(plat::Window* d) {
  const bool conditional = FlowDialog_IsChecked(d, kJumpConditional);
  FlowDialog_Enable(d,
                    {kJumpCountLabel, kJumpCount, kJumpCountSpin, kJumpEntryLabel, kJumpEntry, kJumpEntrySpin,
                     kJumpVariableLabel, kJumpVariable, kJumpVariableSpin, kJumpAnd, kJumpOr, kJumpOnTrue, kJumpOnFalse},
                    conditional);
  FlowDialog_Enable(d, {kJumpAlways, kJumpCounted}, !conditional);
  FlowDialog_Enable(d, {kJumpTimes, kJumpTimesSpin}, !conditional && FlowDialog_IsChecked(d, kJumpCounted));
  const bool absolute = FlowDialog_IsChecked(d, kJumpAbsolute);
  FlowDialog_Enable(d, {kJumpStepsLabel, kJumpSteps, kJumpStepsSpin}, !absolute);
  FlowDialog_Enable(d, {kJumpTargetLabel, kJumpTarget, kJumpTargetSpin}, absolute);
}

// "No." and the variable number of that entry.
void ShowEntry(plat::Window* d) {
  // Setting the text raises change notifications, so callers keep gWork.ready false around this
  // call.
  plat::SetDlgItemInt(d, kJumpEntry, gWork.entry, true);
  plat::SetDlgItemInt(d, kJumpVariable, gWork.variables[static_cast<size_t>(gWork.entry - 1)], true);
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepJumpSettings& s = GeneralSteps_CurrentStep().settings.jump;
  gWork.variables = s.conditionResultVariableNumber;
  // A record may hold a count of 0, which the run accepts as an empty list. The dialog needs an
  // entry to show, so it opens with 1, and OK then stores 1.
  gWork.count = std::clamp(s.numberResultVariableConditions, 1, kJumpConditionCapacity);
  gWork.entry = 1;
  // Taken from the stored switch itself and not from JumpCountsIterations, so a conditional jump
  // still shows which direct choice was stored with it.
  plat::CheckRadioButton(d, kJumpAlways, kJumpCounted, s.iterationCountJumpEnabled == 1 ? kJumpCounted : kJumpAlways);
  plat::SetDlgItemInt(d, kJumpTimes, s.iterationCountNumberTimes, true);
  FlowDialog_Check(d, kJumpDirect, !JumpIsConditional(s));
  FlowDialog_Check(d, kJumpConditional, JumpIsConditional(s));
  plat::CheckRadioButton(d, kJumpAnd, kJumpOr, JumpCombinesWithOr(s) ? kJumpOr : kJumpAnd);
  plat::CheckRadioButton(d, kJumpOnTrue, kJumpOnFalse, JumpOnFalse(s) ? kJumpOnFalse : kJumpOnTrue);
  plat::SetDlgItemInt(d, kJumpSteps, s.combineRelativeJump, true);
  ShowEntry(d);
  plat::SetDlgItemInt(d, kJumpCount, gWork.count, true);
  plat::SetDlgItemInt(d, kJumpTarget, s.jumpStepStepNumber, true);
  FlowDialog_Check(d, kJumpRelative, !JumpIsAbsolute(s));
  FlowDialog_Check(d, kJumpAbsolute, JumpIsAbsolute(s));
  EnableByChoices(d);
  // Last, because filling the fields above raises change notifications that would otherwise be
  // taken for typing and overwrite the working copy.
  gWork.ready = true;
}

// Returns 0 after a refusal, with the record untouched, and 1 once everything is written. The
// dialog's procedure passes it to ProgTbxStep_FinishSettingsDialog as a callback.
int Store(plat::Window* d) {
  const int target = FlowDialog_Number(d, kJumpTarget);
  const int times = FlowDialog_Number(d, kJumpTimes);
  const int steps = FlowDialog_Number(d, kJumpSteps);
  // The first failing check gives the message. All three numbers are checked whichever mode is
  // chosen, because all three are stored. Negative steps pass: -1 goes back to the step before. A
  // target beyond the program's last step also passes here; Jump_Distance rejects it during the
  // run.
  const char* refusal =
      target <= 0  ? "Invalid \"Jump to step number\" value for the \"Absolute Jump\" operation."
      : times <= 0 ? "Invalid number of iterations for jump operation.\n(i.e. invalid \"Set number of times\" value)"
      : steps == 0 ? "Invalid \"Number of steps for Jump\".\nA value of 0 will result in an infinite loop."
      : steps == 1 ? "Invalid \"Number of steps for Jump\".\nWith a value of 1, this step will have no effect."
                   : nullptr;
  if (refusal) {
    App_MessageBox(d, refusal, "ERROR!", plat::kMbOk);
    return 0;
  }
  // Writing starts only after all the checks, so a refused OK never leaves the record half
  // changed.
  StepJumpSettings& s = GeneralSteps_CurrentStep().settings.jump;
  s.combineRelativeJump = steps;
  s.iterationCountNumberTimes = times;
  // The count and the list come from the working copy, which typing and the spins keep up to date;
  // the fields show only one entry at a time.
  s.numberResultVariableConditions = gWork.count;
  s.conditionResultVariableNumber = gWork.variables;
  // The stored values run against the field names: 0 stands for AND here, and 0 stands for jumping
  // on TRUE in the next field. JumpCombinesWithOr and JumpOnFalse read them the same way.
  s.combineConditionsAnd = FlowDialog_IsChecked(d, kJumpAnd) ? 0 : 1;
  s.combineJumpTrue = FlowDialog_IsChecked(d, kJumpOnTrue) ? 0 : 1;
  s.jumpStepStepNumber = target;
  s.jumpModeSelector = FlowDialog_IsChecked(d, kJumpConditional) ? 1 : 0;
  s.iterationCountJumpEnabled = FlowDialog_IsChecked(d, kJumpCounted) ? 1 : 0;
  s.jumpStepNumberEnabled = FlowDialog_IsChecked(d, kJumpAbsolute) ? 1 : 0;
  return 1;
}

// The count, "No." and variable fields, kept within their ranges; "No."
// follows a count that falls below it.
void SetCount(plat::Window* d, int count) {
  gWork.count = std::clamp(count, 1, kJumpConditionCapacity);
  plat::SetDlgItemInt(d, kJumpCount, gWork.count, true);
  // With entry 5 of 5 shown, lowering the count to 4 moves the display to entry 4. Without this,
  // the variable field would go on editing an entry outside the count.
  if (gWork.entry > gWork.count) {
    gWork.entry = gWork.count;
    ShowEntry(d);
  }
}
void SetEntry(plat::Window* d, int entry) {
  // The upper bound is the current count, not the capacity: with a count of 3, typing 7 shows
  // entry 3.
  gWork.entry = std::clamp(entry, 1, gWork.count);
  ShowEntry(d);
}
void SetVariable(plat::Window* d, int number) {
  // The limits apply to edits only. A number outside 1 to 500 that came with the record is shown
  // and stored unchanged until its entry is edited.
  const int kept = std::clamp(number, 1, 500);
  gWork.variables[static_cast<size_t>(gWork.entry - 1)] = kept;
  plat::SetDlgItemInt(d, kJumpVariable, kept, true);
}

// Typed text is corrected as soon as it changes; the correction's own
// change notification is not handled again.
void Typed(plat::Window* d, int field) {
  const int value = FlowDialog_Number(d, field, 1);
  // Setting a field's text sends its change notification before the call returns, straight back
  // into JumpProc. With the flag down that nested message is ignored; with it up, each correction
  // would start another.
  gWork.ready = false;
  if (field == kJumpCount) SetCount(d, value);
  else if (field == kJumpEntry) SetEntry(d, value);
  else SetVariable(d, value);
  gWork.ready = true;
}

// Relative steps skip 0 and 1 in both directions.
int NextRelative(int value, int step) {
  // Stepping up from -1 reaches 0 and gives 2; stepping down from 2 reaches 1 and gives -1. These
  // are the two values Store refuses. The sum is made in long long so that a step at either end of
  // the int range is clamped instead of overflowing.
  const long long next = static_cast<long long>(value) + step;
  if (step > 0 && (next == 0 || next == 1)) return 2;
  if (step < 0 && (next == 0 || next == 1)) return -1;
  return static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
}

// True only when the message was an arrow click on one of this dialog's spins. Each way out after
// the flag is lowered raises it again; a new return must do the same, or typed text would no
// longer be corrected.
bool Spin(plat::Window* d, plat::LParam lParam) {
  int spin = 0, step = 0;
  if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return false;
  gWork.ready = false;
  switch (spin) {
    case kJumpTimesSpin: FlowDialog_StepField(d, kJumpTimes, step, 1, INT32_MAX, 1); break;
    case kJumpTargetSpin: FlowDialog_StepField(d, kJumpTarget, step, 1, INT32_MAX, 1); break;
    // Count, entry and variable step from the working copy, not from the field text, and the
    // setters clamp the result: a click down at a count of 1 stays at 1.
    case kJumpCountSpin: SetCount(d, gWork.count + step); break;
    case kJumpEntrySpin: SetEntry(d, gWork.entry + step); break;
    case kJumpVariableSpin:
      SetVariable(d, gWork.variables[static_cast<size_t>(gWork.entry - 1)] + step);
      break;
    case kJumpStepsSpin:
      plat::SetDlgItemInt(d, kJumpSteps, NextRelative(FlowDialog_Number(d, kJumpSteps), step), true);
      break;
    default: gWork.ready = true; return false;
  }
  gWork.ready = true;
  // A message result of 1 stops the up-down control from applying its own change on top of this
  // one.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return true;
}

std::intptr_t JumpProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // The working copy outlives the window. Lowering the flag here makes the next opening start
      // with corrections off while Open fills the fields.
      gWork.ready = false;
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmNotify: return Spin(d, lParam) ? 1 : 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    // Direct and Conditional each begin a control group of their own in the template, so a click
    // on one does not clear the other. Both are set here to keep exactly one checked; Relative and
    // Absolute below are handled likewise.
    case kJumpDirect:
    case kJumpConditional:
      FlowDialog_Check(d, kJumpDirect, id == kJumpDirect);
      FlowDialog_Check(d, kJumpConditional, id == kJumpConditional);
      EnableByChoices(d);
      return 1;
    case kJumpRelative:
    case kJumpAbsolute:
      FlowDialog_Check(d, kJumpRelative, id == kJumpRelative);
      FlowDialog_Check(d, kJumpAbsolute, id == kJumpAbsolute);
      EnableByChoices(d);
      return 1;
    case kJumpAlways:
    case kJumpCounted:
      plat::CheckRadioButton(d, kJumpAlways, kJumpCounted, id);
      EnableByChoices(d);
      return 1;
    case kJumpCount:
    case kJumpEntry:
    case kJumpVariable:
      // A change made by the dialog itself arrives with the flag down and is swallowed, as are the
      // fields' other notifications, such as focus changes.
      if (plat::HiWord(wParam) == plat::kEnChange && gWork.ready) Typed(d, id);
      return 1;
    // Besides the closing buttons, clicks on AND, OR and the TRUE and FALSE choices end up here.
    // They enable nothing, and Store reads their state on OK.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

}  // namespace

void GeneralSteps_RegisterJumpTemplates() {
  using namespace plat;
  // kJumpSteps is the one edit box without kEsNumber, because a relative jump may need a minus
  // sign. The kWsGroup marks separate the radio buttons into sets, so moving a control in the list
  // can change which buttons belong together.
  RegisterDialogTemplate(
      kJumpDialog,
      ModalDialogTemplate(
          "\"Jump\" Settings", 270, 226,
          {RadioButton(kJumpDirect, "Direct operation", 8, 8, 110, 10, kWsGroup),
           RadioButton(kJumpAlways, "Always", 20, 22, 60, 10, kWsGroup),
           RadioButton(kJumpCounted, "Set number of times:", 20, 36, 104, 10),
           EditBox(kJumpTimes, "", 128, 34, 36, 12, kEsNumber), UpDown(kJumpTimesSpin, 164, 34, 10, 12),
           RadioButton(kJumpConditional, "Conditional operation", 8, 54, 120, 10, kWsGroup),
           LeftText(kJumpCountLabel, "Number of variables:", 20, 70, 100, 10),
           EditBox(kJumpCount, "", 128, 68, 36, 12, kEsNumber), UpDown(kJumpCountSpin, 164, 68, 10, 12),
           LeftText(kJumpEntryLabel, "No.", 20, 86, 20, 10), EditBox(kJumpEntry, "", 42, 84, 30, 12, kEsNumber),
           UpDown(kJumpEntrySpin, 72, 84, 10, 12), LeftText(kJumpVariableLabel, "is Variable #:", 88, 86, 60, 10),
           EditBox(kJumpVariable, "", 150, 84, 36, 12, kEsNumber), UpDown(kJumpVariableSpin, 186, 84, 10, 12),
           RadioButton(kJumpAnd, "AND", 20, 102, 44, 10, kWsGroup), RadioButton(kJumpOr, "OR", 70, 102, 40, 10),
           RadioButton(kJumpOnTrue, "Jump on TRUE", 20, 118, 80, 10, kWsGroup),
           RadioButton(kJumpOnFalse, "Jump on FALSE", 106, 118, 84, 10),
           RadioButton(kJumpRelative, "Relative Jump", 8, 140, 90, 10, kWsGroup),
           LeftText(kJumpStepsLabel, "Number of steps for Jump:", 20, 156, 116, 10),
           EditBox(kJumpSteps, "", 138, 154, 36, 12), UpDown(kJumpStepsSpin, 174, 154, 10, 12),
           RadioButton(kJumpAbsolute, "Absolute Jump", 8, 174, 90, 10, kWsGroup),
           LeftText(kJumpTargetLabel, "Jump to step number:", 20, 190, 116, 10),
           EditBox(kJumpTarget, "", 138, 188, 36, 12, kEsNumber), UpDown(kJumpTargetSpin, 174, 188, 10, 12),
           DefaultButton(kIdOk, "OK", 14, 208, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 76, 208, 52, 14),
           PushButton(kIdCancel, "Cancel", 138, 208, 52, 14),
           PushButton(kStepCancelAll, "Cancel All", 200, 208, 52, 14)}));
}

// The dialog is modal, so this returns only after it has closed; gMemory and gWork, one of each,
// rely on a single Jump dialog being open at a time.
int ProgTbxStep_ShowJumpSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kJumpDialog, owner, &JumpProc));
}

}  // namespace app
