// The Select Camera and Send Camera Command String settings dialogs:
// templates beside their procedures.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Lets the user edit the camera number or the serial command of the current step in two modal
// dialogs built on one pattern. Each procedure first offers a message to DeviceDialog_Answer with
// its dialog's record of memory, open handler and spin handler, then deals with its own command
// ids and passes the others to ProgTbxStep_FinishSettingsDialog with a store function. Fields are
// filled from the step record on opening and written back by the store function, which returns 1
// once it has saved and 0 when it refuses the input. The templates must be registered before a
// Show function can open its dialog.
constexpr int kCameraCount = 9;
// The command text the record holds.
constexpr size_t kCommandChars = 79;

StepDialogMemory gSelectMemory, gCommandMemory;
// Holds 0 or 1; OpenCommand reloads it from the record, so a toggle left by a cancelled dialog
// does not carry over to the next one.
int gPause = 1;  // the working "Add a pause between the send and receive operations"

int NumberIn(plat::Window* d, int id) { return DeviceDialog_Number(d, id); }

// ---- Select Camera ----

int StoreCamera(plat::Window* d) {
  const int n = NumberIn(d, kScNumber);
  // A typed number does not pass through the spin's clamp, so the range is checked here before the
  // record is touched: 0 or 10 brings the message and leaves the old number in place.
  if (n < 1 || n > kCameraCount) {
    App_MessageBox(d, "Invalid camera number.", "ERROR!", plat::kMbOk);
    return 0;
  }
  // Stored 1-based, as shown; the run subtracts one for the device, so camera 9 becomes index 8.
  GeneralSteps_CurrentStep().settings.selectCamera.cameraNumber = n;
  return 1;
}

const DeviceDialog kSelectDialog{
    &gSelectMemory,
    [](plat::Window* d) {
      plat::SetDlgItemInt(d, kScNumber, GeneralSteps_CurrentStep().settings.selectCamera.cameraNumber, true);
    },
    [](plat::Window* d, int id, int step) {
      if (id != kScSpin) return 0;
      // Clamping the sum also pulls a typed number back into range: 9 plus 1 stays 9, and 40 minus
      // 1 becomes 9.
      plat::SetDlgItemInt(d, kScNumber, std::clamp(NumberIn(d, kScNumber) + step, 1, kCameraCount), true);
      return 1;
    }};

std::intptr_t SelectCameraProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kSelectDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  return ProgTbxStep_FinishSettingsDialog(d, plat::LoWord(wParam), StoreCamera);
}

// ---- Send Camera Command String ----

void ShowPause(plat::Window* d) {
  plat::CheckDlgButton(d, kCcPause, gPause == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  // The label, field and spin follow the switch together. Disabling leaves the number in the
  // field, so StoreCommand still saves it while the pause is off.
  for (int id : {kCcPauseLabel, kCcPauseMs, kCcPauseSpin}) plat::EnableWindow(plat::GetDlgItem(d, id), gPause == 1);
}

void OpenCommand(plat::Window* d) {
  // The record keeps "Add <CR>" in firstCarriageReturnFlagCameraCommandKind,
  // the pause switch in addCarriageReturnAtEndSendString and its
  // milliseconds in addCarriageReturnAtEndDelayMs.
  const StepCameraCommandSettings& s = GeneralSteps_CurrentStep().settings.cameraCommand;
  // Limits entry to the record's 79 characters; StoreCommand cuts again, so the record does not
  // depend on the edit control for its limit.
  plat::SendDlgItemMessage(d, kCcText, plat::kEmLimitText, kCommandChars, 0);
  plat::SetDlgItemText(d, kCcText, s.commandString);
  plat::CheckDlgButton(d, kCcAddCr, s.firstCarriageReturnFlagCameraCommandKind == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::SetDlgItemInt(d, kCcPauseMs, s.addCarriageReturnAtEndDelayMs, true);
  // Turning anything but 1 into 0 keeps gPause to the two values that the toggle and the store
  // work with.
  gPause = s.addCarriageReturnAtEndSendString == 1 ? 1 : 0;
  ShowPause(d);
}

int StoreCommand(plat::Window* d) {
  // The fields must be written by the same mapping OpenCommand reads them by, and the run step
  // reads them that way too.
  StepCameraCommandSettings& s = GeneralSteps_CurrentStep().settings.cameraCommand;
  std::string text = CutText(plat::GetDlgItemText(d, kCcText), kCommandChars);
  String_Trim(text);
  s.commandString = text;
  // The carriage return is kept as a flag and appended when the step runs, so it takes none of the
  // 79 characters and trimming cannot remove it.
  s.firstCarriageReturnFlagCameraCommandKind = plat::IsDlgButtonChecked(d, kCcAddCr) == plat::kBstChecked ? 1 : 0;
  s.addCarriageReturnAtEndDelayMs = std::max(NumberIn(d, kCcPauseMs), 0);
  s.addCarriageReturnAtEndSendString = gPause;
  return 1;
}

const DeviceDialog kCommandDialog{&gCommandMemory, OpenCommand, [](plat::Window* d, int id, int step) {
                                    if (id != kCcPauseSpin) return 0;
                                    // The floor is 0 and there is no ceiling: 0 minus 1 stays 0,
                                    // and StoreCommand applies the same floor to a typed value.
                                    plat::SetDlgItemInt(d, kCcPauseMs, std::max(NumberIn(d, kCcPauseMs) + step, 0), true);
                                    return 1;
                                  }};

std::intptr_t CameraCommandProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kCommandDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  switch (const int id = plat::LoWord(wParam)) {
    case kCcPause:
      gPause = !gPause;
      ShowPause(d);
      return 1;
    case kCcHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, StoreCommand);
  }
}

}  // namespace

void GeneralSteps_RegisterCameraStepsTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kSelectCameraDialog,
      ModalDialogTemplate("Select Camera - Settings", 240, 64,
                          {LeftText(21300, "Select Camara No.:", 10, 12, 70, 10),
                           EditBox(kScNumber, "", 82, 10, 30, 12, kEsNumber), UpDown(kScSpin, 112, 10, 10, 12),
                           DefaultButton(kIdOk, "OK", 8, 40, 52, 14, kWsGroup),
                           PushButton(kStepOkAll, "OK All", 66, 40, 52, 14), PushButton(kIdCancel, "Cancel", 124, 40, 52, 14),
                           PushButton(kStepCancelAll, "Cancel All", 182, 40, 52, 14)}));
  // The pause label has a named id, unlike the command label, because ShowPause enables and
  // disables it.
  RegisterDialogTemplate(
      kCameraCommandDialog,
      ModalDialogTemplate(
          "Send a Serial Port Command String to the Camera", 300, 110,
          {LeftText(21310, "Camera Command String:", 10, 10, 90, 10), EditBox(kCcText, "", 100, 8, 190, 12),
           CheckBox(kCcAddCr, "Add <CR> at end of send string", 10, 28, 160, 10),
           CheckBox(kCcPause, "Add a pause between the send and receive operations", 10, 44, 220, 10),
           LeftText(kCcPauseLabel, "Pause duration (ms):", 24, 60, 80, 10),
           EditBox(kCcPauseMs, "", 106, 58, 40, 12, kEsNumber), UpDown(kCcPauseSpin, 146, 58, 10, 12),
           DefaultButton(kIdOk, "OK", 8, 86, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 66, 86, 52, 14),
           PushButton(kIdCancel, "Cancel", 124, 86, 52, 14), PushButton(kStepCancelAll, "Cancel All", 182, 86, 52, 14),
           PushButton(kCcHelp, "Help", 240, 86, 52, 14)}));
}

int ProgTbxStep_ShowSelectCameraSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kSelectCameraDialog, owner, &SelectCameraProc));
}

int ProgTbxStep_ShowSendCameraCommandSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kCameraCommandDialog, owner, &CameraCommandProc));
}

}  // namespace app
