// The Pause Program settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/pause.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the settings of one pause step directly between its record and the controls, with no
// working copy. Open places the window, fills the controls and lets Enable grey out what the check
// boxes rule out. While the dialog is open, spin arrows step the two numbers and three of the
// check boxes run Enable again. Store reads all controls back into the record. Open reads most
// fields through PauseStepMeaning while Store names them directly, so the two must keep pairing
// the same control with the same field.
StepDialogMemory gMemory;
// The message holds at most this many characters.
constexpr size_t kMessageChars = 254;
// Upper ends of the spin ranges; both start at 1. The 20 matches the range of variable numbers the
// executor accepts when it stores the measurement count.
constexpr int kMaxMeasurements = 50;
constexpr int kVariables = 20;

// The variable row needs two ticks, automatic resume and the numbering box. Clearing automatic
// resume greys the numbering box but leaves its tick, so the earlier choice is back when resume is
// ticked again.
void Enable(plat::Window* d) {
  FlowDialog_Enable(d, {kPauseMessageLabel, kPauseMessage}, FlowDialog_IsChecked(d, kPauseShowMessage));
  const bool resume = FlowDialog_IsChecked(d, kPauseAutoResume);
  FlowDialog_Enable(d, {kPauseCountLabel, kPauseCount, kPauseCountSpin, kPauseNumberInVariable}, resume);
  FlowDialog_Enable(d, {kPauseVariableLabel, kPauseVariable, kPauseVariableSpin},
                    resume && FlowDialog_IsChecked(d, kPauseNumberInVariable));
}

void Open(plat::Window* d) {
  using M = PauseStepMeaning;
  // The same gMemory is passed again on destruction, so the two calls form a pair.
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepPauseSettings& s = GeneralSteps_CurrentStep().settings.pause;
  FlowDialog_Check(d, kPauseAsk, M::Ask(s) == 1);
  FlowDialog_Check(d, kPauseShowMessage, M::ShowMessage(s) == 1);
  plat::SetDlgItemText(d, kPauseMessage, s.message);
  FlowDialog_Check(d, kPauseStartMeasurement, M::StartMeasurement(s) == 1);
  FlowDialog_Check(d, kPauseAutoResume, M::AutoResume(s) == 1);
  // Shown as stored, without a range check. The box is read-only, so a number outside 1 to 50
  // stays, and is saved again on OK, unless an arrow is used.
  plat::SetDlgItemInt(d, kPauseCount, M::MeasurementCount(s), true);
  FlowDialog_Check(d, kPauseNumberInVariable, M::NumberInVariable(s) == 1);
  plat::SetDlgItemInt(d, kPauseVariable, M::Variable(s), true);
  FlowDialog_Check(d, kPauseRestoreImage, s.saveCopyImage == 1);
  // Must follow the check box calls above, because it reads the ticks from the controls and not
  // from the record.
  Enable(d);
}

// Always returns 1: ticks are 0 or 1, the numbers come from read-only boxes and the message is cut
// to fit, so nothing is rejected. Settings of greyed controls are saved as well.
int Store(plat::Window* d) {
  StepPauseSettings& s = GeneralSteps_CurrentStep().settings.pause;
  auto flag = [d](int id) { return FlowDialog_IsChecked(d, id) ? 1 : 0; };
  s.allowUserIndicateWhetherPause = flag(kPauseAsk);
  s.displayMessage = flag(kPauseShowMessage);
  s.activateCurrentManualMeasurementImmediatelyPause = flag(kPauseStartMeasurement);
  s.automaticallyResumeAfterUserDefinedTime = flag(kPauseAutoResume);
  // Despite its name this field holds the tick for saving the measurement count in a variable; the
  // tick for showing the message is displayMessage. Swapping them would break PauseStepMeaning,
  // which the executor reads through.
  s.displayMessageBeforePausing = flag(kPauseNumberInVariable);
  s.saveCopyImage = flag(kPauseRestoreImage);
  // pauseSetting1 is the number of measurements before the program resumes, pauseSetting2 the
  // number of the variable.
  s.pauseSetting1 = FlowDialog_Number(d, kPauseCount);
  s.pauseSetting2 = FlowDialog_Number(d, kPauseVariable);
  // Cutting comes before trimming, so leading blanks use up part of the 254 characters.
  std::string message = CutText(plat::GetDlgItemText(d, kPauseMessage), kMessageChars);
  String_Trim(message);
  s.message = message;
  return 1;
}

std::intptr_t PauseProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      // A notification that is no spin arrow is left unanswered with 0; only an arrow fills in
      // spin and step.
      if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return 0;
      if (spin == kPauseCountSpin) FlowDialog_StepField(d, kPauseCount, step, 1, kMaxMeasurements, 1);
      else if (spin == kPauseVariableSpin) FlowDialog_StepField(d, kPauseVariable, step, 1, kVariables, 1);
      else return 0;
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // Only these three boxes govern other controls. The other check boxes need no action when
  // clicked, as Store reads them at the end.
  if (id == kPauseShowMessage || id == kPauseAutoResume || id == kPauseNumberInVariable) {
    Enable(d);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

}  // namespace

void GeneralSteps_RegisterPauseTemplates() {
  using namespace plat;
  // The count and variable boxes are read-only, which leaves the arrows as the only way to change
  // them. The text with id -1 continues the caption of the check box above it and cannot be
  // addressed by Enable, so it is never greyed.
  RegisterDialogTemplate(
      kPauseDialog,
      ModalDialogTemplate(
          "Pause Settings", 350, 196,
          {CheckBox(kPauseAsk, "Allow the user to indicate if he wants to pause the program", 10, 8, 330, 10),
           CheckBox(kPauseShowMessage, "Display a message before pausing the program", 10, 24, 330, 10),
           LeftText(kPauseMessageLabel, "Message:", 22, 40, 40, 10),
           EditBox(kPauseMessage, "", 64, 38, 276, 12, kEsAutoHScroll),
           CheckBox(kPauseStartMeasurement, "Activate the current manual measurement immediately on Pause", 10, 58,
                    330, 10),
           CheckBox(kPauseAutoResume, "Automatically resume the program after a user-defined number", 10, 74, 330,
                    10),
           LeftText(-1, "of completed measurements", 22, 85, 200, 10),
           LeftText(kPauseCountLabel, "Number of completed measurements:", 22, 100, 150, 10),
           EditBox(kPauseCount, "", 176, 98, 30, 12, kEsReadOnly), UpDown(kPauseCountSpin, 206, 98, 10, 12),
           CheckBox(kPauseNumberInVariable, "Save active measurement count as a Numerical Variable", 22, 116, 318,
                    10),
           LeftText(kPauseVariableLabel, "Numerical Variable #", 34, 132, 100, 10),
           EditBox(kPauseVariable, "", 176, 130, 30, 12, kEsReadOnly), UpDown(kPauseVariableSpin, 206, 130, 10, 12),
           CheckBox(kPauseRestoreImage,
                    "Save a copy of the image before pausing to restore when resuming the program", 10, 150, 335, 10),
           DefaultButton(kIdOk, "OK", 63, 172, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 121, 172, 52, 14),
           PushButton(kIdCancel, "Cancel", 179, 172, 52, 14),
           PushButton(kStepCancelAll, "Cancel All", 237, 172, 52, 14)}));
}

// Blocks until the dialog ends and hands on the value it was ended with.
int ProgTbxStep_ShowPauseSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kPauseDialog, owner, &PauseProc));
}

}  // namespace app
