// The Text String settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>

#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Lets the user edit the Text String settings of the current step. TextStringProc fills the
// controls through Open, follows radio clicks with ShowKind and arrow clicks with Spin, and hands
// the closing buttons to ProgTbxStep_FinishSettingsDialog together with Commit. The step changes
// only in Commit; until then the controls alone hold the edits. The memory below goes to the
// placing call at opening and to the forgetting call at destruction.
StepDialogMemory gMemory;

// The position in this array is the output kind stored in the step and switched on by the run, so
// the order is part of the stored data: 0 date, 1 time, 2 text, 3 string variable.
constexpr int kOutputRadios[] = {kTextOutputDate, kTextOutputTime, kTextOutputText, kTextOutputVariable};
// The dialog edits at most this many characters of the text.
constexpr size_t kTextChars = 79;

// The radio of output kind `kind` alone, and the fields that kind uses.
void ShowKind(plat::Window* d, int kind) {
  for (int k = 0; k < 4; ++k)
    plat::CheckDlgButton(d, kOutputRadios[k], k == kind ? plat::kBstChecked : plat::kBstUnchecked);
  // A disabled field keeps its contents, and Commit stores them whichever kind is chosen.
  plat::EnableWindow(plat::GetDlgItem(d, kTextText), kind == 2);
  for (int id : {kTextVariableNumber, kTextVariableSpin}) plat::EnableWindow(plat::GetDlgItem(d, id), kind == 3);
}

// A stored kind outside 0-3 leaves all four radios clear after ShowKind; this then answers 0, and
// OK turns the step into a date output.
int CheckedKind(plat::Window* d) {
  for (int k = 0; k < 4; ++k)
    if (plat::IsDlgButtonChecked(d, kOutputRadios[k]) == plat::kBstChecked) return k;
  return 0;
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepTextStringSettings& s = GeneralSteps_CurrentStep().settings.textString;
  plat::SendDlgItemMessage(d, kTextText, plat::kEmLimitText, kTextChars, 0);
  plat::SetDlgItemText(d, kTextText, s.text);
  plat::SetDlgItemInt(d, kTextGroupNumber, s.dataGroupNumber, true);
  plat::SetDlgItemInt(d, kTextVariableNumber, s.dataGroupNumber2, true);
  ShowKind(d, s.textStringSourceSelector);
}

// A number field as a decimal integer; text that is none reads 0.
int NumberIn(plat::Window* d, int id) { return plat::GetDlgItemInt(d, id, nullptr, true); }

// The check comes before the first write, so a refused number leaves the step as it was.
int Commit(plat::Window* d) {
  const int group = NumberIn(d, kTextGroupNumber);
  const int variable = NumberIn(d, kTextVariableNumber);
  // The variable's number is checked whichever output is chosen.
  if (variable > 20) {
    App_MessageBox(d, "Please select a valid String Variable number.", "ERROR!", plat::kMbOk);
    return false;
  }
  StepTextStringSettings& s = GeneralSteps_CurrentStep().settings.textString;
  std::string text = CutText(plat::GetDlgItemText(d, kTextText), kTextChars);
  // Trimming follows the cut, so whatever it removes has already counted towards the 79
  // characters.
  String_Trim(text);
  s.text = text;
  s.textStringSourceSelector = CheckedKind(d);
  // Numbers below 1 are raised rather than refused: an empty field reads 0 and is stored as 1. The
  // group has no upper check here; the run compares it with the group table.
  s.dataGroupNumber = std::max(group, 1);
  s.dataGroupNumber2 = std::max(variable, 1);
  return true;
}

// The spins: the data group has no upper limit, the variable stops at 20.
int Spin(plat::Window* d, const plat::NmUpDown* spin) {
  const bool up = spin->delta < 0;
  const int field = spin->hdr.idFrom == kTextGroupSpin ? kTextGroupNumber : kTextVariableNumber;
  const int upper = field == kTextGroupNumber ? INT32_MAX - 1 : 20;
  const int value = std::clamp(NumberIn(d, field), 0, upper + 1);
  // The typed number is first brought to one step outside the range at most, then moved and
  // clamped. For the variable, 50 becomes 21 and the down arrow gives 20; 0 with the down arrow
  // gives -1, stored in the field as 1.
  plat::SetDlgItemInt(d, field, std::clamp(value + (up ? 1 : -1), 1, upper), true);
  plat::SetFocus(plat::GetDlgItem(d, field));
  // A dialog procedure answers a notification through this slot. The nonzero answer keeps the
  // control from moving its own position, as the number lives in the edit field.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t TextStringProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The code is tested before the pointer is read as the larger up-down structure, which only
      // this notification carries.
      if (!header || header->code != plat::kUdnDeltaPos) return 0;
      if (header->idFrom != kTextGroupSpin && header->idFrom != kTextVariableSpin) return 0;
      return Spin(d, reinterpret_cast<const plat::NmUpDown*>(lParam));
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  for (int k = 0; k < 4; ++k)
    if (id == kOutputRadios[k]) {
      ShowKind(d, k);
      return 1;
    }
  // Every command that is not a radio arrives here, including the edit fields' change notices,
  // since only the id in the low word is looked at.
  return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
}

}  // namespace

void GeneralSteps_RegisterTextStringTemplates() {
  using namespace plat;
  // Each spin stands against its field: an edit at 112 that is 30 wide ends at 142, where the spin
  // begins. Move the two together.
  RegisterDialogTemplate(
      kTextStringDialog,
      ModalDialogTemplate(
          "Text String Settings", 240, 132,
          {RadioButton(kTextOutputDate, "Output Date", 10, 8, 100, 10, kWsGroup),
           RadioButton(kTextOutputTime, "Output Time", 10, 22, 100, 10),
           RadioButton(kTextOutputText, "Output Text:", 10, 36, 60, 10), EditBox(kTextText, "", 75, 34, 155, 12),
           RadioButton(kTextOutputVariable, "Output String Variable:", 10, 52, 100, 10),
           EditBox(kTextVariableNumber, "", 112, 50, 30, 12, kEsNumber), UpDown(kTextVariableSpin, 142, 50, 10, 12),
           LeftText(3436, "Send To Data Group #:", 10, 74, 90, 10),
           EditBox(kTextGroupNumber, "", 112, 72, 30, 12, kEsNumber), UpDown(kTextGroupSpin, 142, 72, 10, 12),
           DefaultButton(kIdOk, "OK", 8, 108, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 66, 108, 52, 14),
           PushButton(kIdCancel, "Cancel", 124, 108, 52, 14),
           PushButton(kStepCancelAll, "Cancel All", 182, 108, 52, 14)}));
}

// The current step must stay the same while the dialog is open, because Open and Commit each fetch
// it anew.
int ProgTbxStep_ShowTextStringSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kTextStringDialog, owner, &TextStringProc));
}

}  // namespace app
