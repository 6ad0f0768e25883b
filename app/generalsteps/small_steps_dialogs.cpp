// The settings dialogs of the Set Result Variable, Timer, Execute and
// Settings Toolbox Recall steps: templates beside the procedures.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/help.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Runs four modal settings dialogs that edit the current step. On opening, a procedure copies the
// step's settings into the controls; commands it does not use itself go to
// ProgTbxStep_FinishSettingsDialog together with a Store function, and the Store functions are the
// one place here where the step is written. Number fields are clamped on storing, because a number
// out of range is shown as the step holds it. The templates are registered under the ids that the
// Show functions pass to DialogBox, so registration has to come first.
constexpr int kVariableCount = 500;
constexpr int kRecallButtons = 20;
// The command line holds at most this many characters.
constexpr size_t kCommandChars = 2047;

// Help, where a dialog has it, opens the help file.
bool IsHelp(plat::Window* d, plat::WParam wParam) {
  // The control id alone decides. True means the command is used up, so the callers return before
  // handing it to the finishing call.
  if (plat::LoWord(wParam) != kStepHelp) return false;
  App_ShowHelp(d, 0, 0);
  return true;
}

// ---- Set Result Variable --------------------------------------------------------

StepDialogMemory gVariableMemory;
// The chosen radio button, 1 for TRUE and 0 for FALSE, held from the click until StoreVariable
// reads it. It is set afresh from the step whenever the dialog opens, so a choice that was
// cancelled does not carry over.
int gVariableValue = 1;
// True between the end of the dialog's initialisation and its destruction. While it is false,
// change notifications from the number field do not lead to a clamp.
bool gVariableReady = false;

// Takes the number from its field but the value from gVariableValue, not from the radio buttons.
int StoreVariable(plat::Window* d) {
  StepResultVariableSettings& s = GeneralSteps_CurrentStep().settings.resultVariable;
  // The clamp is needed here as well as while typing: a step that holds 900 is shown as 900, and
  // pressing OK without touching the field stores 500.
  s.resultVariableNumber = std::clamp(FlowDialog_Number(d, kResultNumber, 1), 1, kVariableCount);
  s.resultVariableValue = gVariableValue;
  return 1;
}

// The switch deals with everything except commands, which drop out below it. There the order is
// number changes, radio buttons, Help, and last the finishing call for whatever remains.
std::intptr_t VariableProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gVariableMemory);
      const StepResultVariableSettings& s = GeneralSteps_CurrentStep().settings.resultVariable;
      plat::SetDlgItemInt(d, kResultNumber, s.resultVariableNumber, true);
      // Any value other than 1 counts as FALSE, so a step that holds 7 opens as FALSE and is
      // stored as 0.
      gVariableValue = s.resultVariableValue == 1 ? 1 : 0;
      plat::CheckRadioButton(d, kResultTrue, kResultFalse, gVariableValue == 1 ? kResultTrue : kResultFalse);
      // Set last, because filling the edit box above sends a change notification of its own, which
      // would otherwise replace an out-of-range number before the user has seen it.
      gVariableReady = true;
      return 1;
    }
    case plat::kWmDestroy:
      gVariableReady = false;
      ProgTbxStep_ForgetSettingsDialog(d, gVariableMemory);
      return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      // Notifications from other controls, or of other sorts, are left unhandled.
      if (!FlowDialog_SpinArrow(lParam, &spin, &step) || spin != kResultSpin) return 0;
      FlowDialog_StepField(d, kResultNumber, step, 1, kVariableCount, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id == kResultNumber && plat::HiWord(wParam) == plat::kEnChange && gVariableReady) {
    // Typing is kept within 1-500 at once.
    const int typed = FlowDialog_Number(d, kResultNumber, 1);
    // Typing 501 gives 500 and typing 0 gives 1.
    const int kept = std::clamp(typed, 1, kVariableCount);
    // Writes only if the text must change. The write itself raises another change notification,
    // and that one finds a number in range and a field with text, so it ends there; an
    // unconditional write would go round without end. The test for empty text refills a cleared
    // field even when the number read for it is already in range.
    if (kept != typed || plat::GetDlgItemText(d, kResultNumber).empty()) plat::SetDlgItemInt(d, kResultNumber, kept, true);
    return 1;
  }
  // The static and the buttons must change together, since StoreVariable looks at the static
  // alone.
  if (id == kResultTrue || id == kResultFalse) {
    gVariableValue = id == kResultTrue ? 1 : 0;
    plat::CheckRadioButton(d, kResultTrue, kResultFalse, id);
    return 1;
  }
  if (IsHelp(d, wParam)) return 1;
  return ProgTbxStep_FinishSettingsDialog(d, id, StoreVariable);
}

// ---- Timer ------------------------------------------------------------------------

StepDialogMemory gTimerMemory;
// The position in this array is the selector kept in the step: 0 on, 1 off, 2 reset. Reordering it
// would change what stored steps mean.
constexpr int kTimerRadios[] = {kTimerOn, kTimerOff, kTimerReset};

// If no button is checked, the loop writes nothing and the step keeps the selector it had.
int StoreTimer(plat::Window* d) {
  for (int action = 0; action < 3; ++action)
    if (FlowDialog_IsChecked(d, kTimerRadios[action])) GeneralSteps_CurrentStep().settings.timer.timerOperationSelector = action;
  return 1;
}

std::intptr_t TimerProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gTimerMemory);
      const int action = GeneralSteps_CurrentStep().settings.timer.timerOperationSelector;
      // The range test guards the array index. A selector such as 5 leaves all three buttons
      // clear, and OK without a choice then keeps the 5.
      if (action >= 0 && action < 3) plat::CheckRadioButton(d, kTimerOn, kTimerReset, kTimerRadios[action]);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gTimerMemory); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id == kTimerOn || id == kTimerOff || id == kTimerReset) {
    // Clears the other buttons in the id range from kTimerOn to kTimerReset, so kTimerOff must lie
    // between those two ids. The buttons themselves hold the choice until StoreTimer reads them.
    plat::CheckRadioButton(d, kTimerOn, kTimerReset, id);
    return 1;
  }
  if (IsHelp(d, wParam)) return 1;
  return ProgTbxStep_FinishSettingsDialog(d, id, StoreTimer);
}

// ---- Execute ----------------------------------------------------------------------

StepDialogMemory gExecuteMemory;

// The cut comes before the trim, so leading blanks count towards the limit: 2050 characters that
// begin with 3 blanks are cut to 2047 and end up as 2044. An empty line is stored like any other.
int StoreExecute(plat::Window* d) {
  std::string line = CutText(plat::GetDlgItemText(d, kExecuteCommand), kCommandChars);
  String_Trim(line);
  // The command line shares its field with the Display Message text.
  GeneralSteps_CurrentStep().settings.message.text = line;
  return 1;
}

std::intptr_t ExecuteProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, gExecuteMemory);
      plat::SetDlgItemText(d, kExecuteCommand, GeneralSteps_CurrentStep().settings.message.text);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gExecuteMemory); return 0;
    // This dialog has no Help or radio buttons, so commands go straight to the finishing call, the
    // edit box's own notifications included.
    case plat::kWmCommand: return ProgTbxStep_FinishSettingsDialog(d, plat::LoWord(wParam), StoreExecute);
    default: return 0;
  }
}

// ---- Settings Toolbox Recall ----------------------------------------------------

StepDialogMemory gRecallMemory;

// The box is read-only, yet the clamp still matters: a step that holds 35 is shown as 35, and OK
// stores 20.
int StoreRecall(plat::Window* d) {
  GeneralSteps_CurrentStep().settings.recall.settingsToolboxButtonNumber =
      std::clamp(FlowDialog_Number(d, kRecallButton, 1), 1, kRecallButtons);
  return 1;
}

std::intptr_t RecallProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, gRecallMemory);
      plat::SetDlgItemInt(d, kRecallButton, GeneralSteps_CurrentStep().settings.recall.settingsToolboxButtonNumber, true);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gRecallMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step) || spin != kRecallSpin) return 0;
      // The arrows are the user's one way to change this number, and they step it within 1 to 20.
      FlowDialog_StepField(d, kRecallButton, step, 1, kRecallButtons, 1);
      return 1;
    }
    case plat::kWmCommand: return ProgTbxStep_FinishSettingsDialog(d, plat::LoWord(wParam), StoreRecall);
    default: return 0;
  }
}

// The four buttons every one of these dialogs ends with, on row `y`.
std::vector<plat::DialogItem> EndButtons(std::vector<plat::DialogItem> items, int y) {
  using namespace plat;
  // The group style ends the radio group before it, so the arrow keys do not move from the radio
  // buttons into this row. Being appended last, the buttons also come last in the tab order.
  items.push_back(DefaultButton(kIdOk, "OK", 8, y, 52, 14, kWsGroup));
  items.push_back(PushButton(kStepOkAll, "OK All", 66, y, 52, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 124, y, 52, 14));
  items.push_back(PushButton(kStepCancelAll, "Cancel All", 182, y, 52, 14));
  return items;
}

}  // namespace

void GeneralSteps_RegisterSmallStepsTemplates() {
  using namespace plat;
  // The digits-only style keeps a typed minus sign out, but not 0 or 900, which VariableProc
  // clamps. The group style on TRUE makes it and FALSE one radio group.
  RegisterDialogTemplate(kResultVariableDialog,
                         ModalDialogTemplate("Set Result Variable", 242, 84,
                                             EndButtons({LeftText(-1, "Variable #:", 10, 10, 50, 10),
                                                         EditBox(kResultNumber, "", 62, 8, 36, 12, kEsNumber),
                                                         UpDown(kResultSpin, 98, 8, 10, 12),
                                                         RadioButton(kResultTrue, "TRUE", 120, 10, 44, 10, kWsGroup),
                                                         RadioButton(kResultFalse, "FALSE", 170, 10, 50, 10),
                                                         PushButton(kStepHelp, "Help", 182, 30, 52, 14)},
                                                        62)));
  RegisterDialogTemplate(kTimerDialog,
                         ModalDialogTemplate("Timer Settings", 242, 84,
                                             EndButtons({RadioButton(kTimerOn, "Turn On", 10, 8, 80, 10, kWsGroup),
                                                         RadioButton(kTimerOff, "Turn Off", 10, 22, 80, 10),
                                                         RadioButton(kTimerReset, "Reset", 10, 36, 80, 10),
                                                         PushButton(kStepHelp, "Help", 182, 8, 52, 14)},
                                                        62)));
  // Horizontal scrolling lets the command line grow longer than the visible box.
  RegisterDialogTemplate(kExecuteDialog,
                         ModalDialogTemplate("Execute an external program", 242, 64,
                                             EndButtons({LeftText(-1, "Command line:", 10, 10, 60, 10),
                                                         EditBox(kExecuteCommand, "", 72, 8, 162, 12, kEsAutoHScroll)},
                                                        40)));
  RegisterDialogTemplate(
      kRecallDialog,
      ModalDialogTemplate("Settings Toolbox Recall - Settings", 242, 64,
                          EndButtons({LeftText(-1, "Recall Settings from Button No.:", 10, 10, 144, 10),
                                      EditBox(kRecallButton, "", 156, 8, 30, 12, kEsReadOnly),
                                      UpDown(kRecallSpin, 186, 8, 10, 12)},
                                     40)));
}

// Returns when the dialog closes, with the dialog's result. The current step must be chosen before
// the call, as the procedure reads it while opening.
int ProgTbxStep_ShowSetResultVariableSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kResultVariableDialog, owner, &VariableProc));
}
int ProgTbxStep_ShowTimerSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kTimerDialog, owner, &TimerProc));
}
int ProgTbxStep_ShowExecuteSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kExecuteDialog, owner, &ExecuteProc));
}
int ProgTbxStep_ShowToolboxRecallSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kRecallDialog, owner, &RecallProc));
}

}  // namespace app
