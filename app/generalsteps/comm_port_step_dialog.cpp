// The COMM Port Output settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "io/com_port_output.h"
#include "io/serial.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits where and what the current step sends over a COM port: a typed string or a file. Open
// copies the step record into the controls and the working mode, the radio buttons change that
// mode through CommPortProc, and Store writes everything back when
// ProgTbxStep_FinishSettingsDialog calls for it. The port has no variable of its own: its name in
// the read-only field is the working value, turned back into a number by PortOf. The template must
// be registered before the dialog can be shown.
StepDialogMemory gMemory;
int gMode = 0;  // the working output mode: 0 a character string, 1 a file
// 1-based position in Browse's filter list, so 1 is the text files. It is not part of the step
// record and lasts from one dialog to the next.
int gFilterIndex = 1;

// Texts are kept to what the record's fields hold.
constexpr size_t kTextChars = 1023;

// "COM1" to "COM8" as 1 to 8; 0 for any other text.
int PortOf(const std::string& name) {
  // Comparing with the names Serial_GetPortName gives keeps both directions in step: whatever text
  // Open or Spin shows for a port in range is found again here.
  for (int n = 1; n <= kComOutputPortCount; ++n)
    if (name == Serial_GetPortName(n)) return n;
  return 0;
}

void ShowMode(plat::Window* d) {
  plat::CheckDlgButton(d, kCpSendString, gMode == 0 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(d, kCpSendFile, gMode == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  // Only the chosen mode's controls are enabled; the other mode's texts stay in their fields and
  // are stored as well, so switching modes loses nothing.
  for (int id : {kCpStringLabel, kCpString, kCpCrLf}) plat::EnableWindow(plat::GetDlgItem(d, id), gMode == 0);
  for (int id : {kCpFileLabel, kCpFile, kCpBrowse}) plat::EnableWindow(plat::GetDlgItem(d, id), gMode == 1);
}

void Open(plat::Window* d) {
  const StepComPortSettings& s = GeneralSteps_CurrentStep().settings.comPort;
  // The values match the run step's modes, 0 for a string and 1 for a file, so the selector is
  // used without translation.
  gMode = s.outputSourceSelector;
  plat::SetDlgItemText(d, kCpPort, Serial_GetPortName(s.comPortNumber));
  for (int id : {kCpString, kCpFile}) plat::SendDlgItemMessage(d, id, plat::kEmLimitText, kTextChars, 0);
  plat::SetDlgItemText(d, kCpString, s.characterString);
  plat::SetDlgItemText(d, kCpFile, s.file);
  plat::CheckDlgButton(d, kCpCrLf, s.comOutputOption == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  ShowMode(d);
}

void Browse(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "Text files (*.TXT)|*.txt|All files (*.*)|*.*|";
  record.filterIndex = gFilterIndex;
  record.title = "Select file to output to COMM port";
  record.flags = plat::kOfnExplorer | plat::kOfnHideReadOnly | plat::kOfnPathMustExist | plat::kOfnNoNetworkButton;
  // Cancelling returns before anything is assigned, which keeps both the file field and the
  // remembered filter.
  if (!plat::GetOpenFileName(record)) return;
  plat::SetDlgItemText(d, kCpFile, record.fileName);
  gFilterIndex = record.filterIndex;
}

int Store(plat::Window* d) {
  StepComPortSettings& s = GeneralSteps_CurrentStep().settings.comPort;
  s.outputSourceSelector = gMode;
  s.characterString = CutText(plat::GetDlgItemText(d, kCpString), kTextChars);
  s.file = CutText(plat::GetDlgItemText(d, kCpFile), kTextChars);
  s.comOutputOption = plat::IsDlgButtonChecked(d, kCpCrLf) == plat::kBstChecked ? 1 : 0;
  // A text that names no port gives 0, and the record then keeps the number it had.
  if (const int port = PortOf(plat::GetDlgItemText(d, kCpPort))) s.comPortNumber = port;
  return 1;
}

int Spin(plat::Window* d, int id, int step) {
  if (id != kCpPortSpin) return 0;
  // An unrecognised text counts as port 1 before the step is added, so one step up from it gives
  // COM2. At the ends the clamp holds: COM8 plus 1 stays COM8.
  const int port = std::max(PortOf(plat::GetDlgItemText(d, kCpPort)), 1);
  plat::SetDlgItemText(d, kCpPort, Serial_GetPortName(std::clamp(port + step, 1, kComOutputPortCount)));
  return 1;
}

const DeviceDialog kDialog{&gMemory, Open, Spin};

std::intptr_t CommPortProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  switch (const int id = plat::LoWord(wParam)) {
    case kCpSendString:
    case kCpSendFile:
      // The mode is set from the button's id, not toggled, so clicking the selected button again
      // changes nothing.
      gMode = id == kCpSendFile ? 1 : 0;
      ShowMode(d);
      return 1;
    case kCpBrowse: Browse(d); return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

}  // namespace

void GeneralSteps_RegisterCommPortStepTemplates() {
  using namespace plat;
  // The port field is read-only, so its text comes from Open and Spin alone; PortOf depends on
  // finding one of the port names there.
  RegisterDialogTemplate(
      kCommPortDialog,
      ModalDialogTemplate(
          "Output to COMM Port - Settings", 260, 140,
          {LeftText(21500, "COM Port No.:", 10, 10, 50, 10), EditBox(kCpPort, "", 62, 8, 40, 12, kEsReadOnly),
           UpDown(kCpPortSpin, 102, 8, 10, 12),
           RadioButton(kCpSendString, "Send a character string", 10, 28, 120, 10, kWsGroup),
           LeftText(kCpStringLabel, "Character string:", 22, 42, 62, 10), EditBox(kCpString, "", 86, 40, 164, 12),
           CheckBox(kCpCrLf, "Send <CR><LF> afterwards", 86, 56, 120, 10),
           RadioButton(kCpSendFile, "Send a file", 10, 74, 120, 10),
           LeftText(kCpFileLabel, "File path && name:", 22, 88, 62, 10), EditBox(kCpFile, "", 86, 86, 120, 12),
           PushButton(kCpBrowse, "Browse", 210, 85, 40, 14),
           DefaultButton(kIdOk, "OK", 10, 116, 54, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 70, 116, 54, 14),
           PushButton(kIdCancel, "Cancel", 130, 116, 54, 14),
           PushButton(kStepCancelAll, "Cancel All", 190, 116, 54, 14)}));
}

int ProgTbxStep_ShowCommPortOutputSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kCommPortDialog, owner, &CommPortProc));
}

}  // namespace app
