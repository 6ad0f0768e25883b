// The Image Buffer settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <string>

#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "imagecmds/image_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// One object serves the whole dialog: kWmInitDialog hands it over when placing the window and
// kWmDestroy when the window goes.
StepDialogMemory gMemory;

std::intptr_t ImageBufferProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gMemory);
      // Buffers are stored from 0 and shown from 1, so a stored 0 appears as 1. The sum is made in
      // long long: a stored 2147483647 appears as 2147483648 instead of overflowing.
      const StepImageBufferSettings& s = GeneralSteps_CurrentStep().settings.imageBuffer;
      // A file may hold any number: shown as it is, the spin brings it back.
      plat::SetDlgItemText(d, kBufferNumber, std::to_string(static_cast<long long>(s.imageBufferNumber) + 1));
      plat::CheckDlgButton(d, kBufferDisplayResult, s.displayResult == 1 ? plat::kBstChecked : plat::kBstUnchecked);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      // Only the common header may be read until the code and the sender are known; the cast to
      // NmUpDown below relies on this check.
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header || header->code != plat::kUdnDeltaPos || header->idFrom != kBufferSpin) return 0;
      // The buffers are shown 1-10; an empty field counts as 1.
      const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0;
      bool number = false;
      // Clamping to one beyond either end before stepping keeps the sum small and brings stray
      // numbers back in one click: 501 becomes 11, and either arrow then gives 10; -5 becomes 0,
      // and either arrow gives 1.
      int shown = std::clamp(plat::GetDlgItemInt(d, kBufferNumber, &number, true), 0, kImageBufferCount + 1);
      if (!number) shown = 1;
      plat::SetDlgItemInt(d, kBufferNumber, std::clamp(shown + (up ? 1 : -1), 1, kImageBufferCount), true);
      // The procedure's return value only says the message was handled. The message result of 1
      // tells the up-down control not to change its own position.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // The record is written only here, so Cancel has nothing to undo.
  if (id == plat::kIdOk || id == kStepOkAll) {
    StepImageBufferSettings& s = GeneralSteps_CurrentStep().settings.imageBuffer;
    bool number = false;
    const long long shown = plat::GetDlgItemInt(d, kBufferNumber, &number, true);
    // When the field holds no readable number, the record keeps the number it had.
    if (number) s.imageBufferNumber = static_cast<int>(shown - 1);
    s.displayResult = plat::IsDlgButtonChecked(d, kBufferDisplayResult) == plat::kBstChecked ? 1 : 0;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id);
}

}  // namespace

void GeneralSteps_RegisterImageBufferTemplates() {
  using namespace plat;
  // The number field is read-only, so the user changes it through the spin alone and the range is
  // enforced there.
  RegisterDialogTemplate(
      kImageBufferDialog,
      ModalDialogTemplate("Image Buffer Settings", 190, 92,
                          {LeftText(-1, "Recall image from:", 10, 8, 100, 10),
                           LeftText(-1, "Image Buffer #:", 20, 24, 55, 10),
                           EditBox(kBufferNumber, "", 78, 22, 30, 12, kEsReadOnly),
                           UpDown(kBufferSpin, 108, 22, 10, 12),
                           CheckBox(kBufferDisplayResult, "Display result", 10, 44, 100, 10),
                           DefaultButton(kIdOk, "OK", 8, 68, 40, 14), PushButton(kIdCancel, "Cancel", 52, 68, 40, 14),
                           PushButton(kStepOkAll, "OK All", 96, 68, 40, 14),
                           PushButton(kStepCancelAll, "Cancel All", 140, 68, 44, 14)}));
}

int ProgTbxStep_ShowImageBufferSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kImageBufferDialog, owner, &ImageBufferProc));
}

}  // namespace app
