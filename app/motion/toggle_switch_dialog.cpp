// "Motion Control: Toggle Switch Controller": whether the panel is present,
// the input its first switch is wired to, and whether the input after the
// axes pauses and resumes the program. The flags change in the panel's
// configuration as they are clicked (Cancel keeps them); OK wires the
// panel consecutively from the base input. Asked at start-up on the GUI
// thread, centred on the screen each time it opens.
#include <algorithm>

#include "common/help.h"
#include "common/placement.h"
#include "io/digital_io.h"
#include "motion/ids.h"
#include "motion/toggle_switch.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

void EnableInputs(plat::Window* dialog, bool on) {
  for (int id = kTsBaseLabel; id <= kTsPauseResume; ++id) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

// The panel's inputs, the pause/resume input included, stay on the
// channels a digital I/O device has.
int HighestBase() { return std::max(0, kDigitalChannels - 1 - 2 * MotionControl_ConfiguredAxisCount()); }

void InitDialog(plat::Window* dialog) {
  WindowPlacement centred;
  App_PlaceWindow(dialog, centred);
  const ToggleSwitchConfig& c = ToggleSwitch_Config();
  plat::CheckDlgButton(dialog, kTsPresent, c.present == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::SetDlgItemInt(dialog, kTsBase, c.baseChannel, true);
  plat::CheckDlgButton(dialog, kTsPauseResume, c.pauseResumeOn == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  EnableInputs(dialog, c.present == 1);
}

void StepBase(plat::Window* dialog, int step) {
  ToggleSwitchConfig& c = ToggleSwitch_Config();
  c.baseChannel = std::clamp(c.baseChannel + step, 0, HighestBase());
  plat::SetDlgItemInt(dialog, kTsBase, c.baseChannel, true);
}

// Axis i on B + 2i (direction flag 1) and B + 2i + 1, the pause/resume
// input after the last axis.
void WireFromBase() {
  ToggleSwitchConfig& c = ToggleSwitch_Config();
  const int axes = MotionControl_ConfiguredAxisCount();
  for (int axis = 0; axis < axes; ++axis) {
    const auto k = static_cast<size_t>(axis);
    c.positiveChannel[k] = c.baseChannel + 2 * axis;
    c.negativeChannel[k] = c.baseChannel + 2 * axis + 1;
  }
  c.pauseResumeChannel = c.baseChannel + 2 * axes;
}

const plat::NmUpDown* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos && header->idFrom == static_cast<std::uintptr_t>(kTsBaseSpin)
             ? reinterpret_cast<const plat::NmUpDown*>(lParam)
             : nullptr;
}

std::intptr_t ToggleSwitchDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                     plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (const plat::NmUpDown* spin = SpinStep(message, lParam)) {
    // The up arrow reports a delta below 1 and raises the base; the dialog
    // writes the field itself and refuses the arrow's own move.
    StepBase(dialog, spin->delta < 1 ? 1 : -1);
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  ToggleSwitchConfig& c = ToggleSwitch_Config();
  switch (plat::LoWord(wParam)) {
    case kTsPresent:
      c.present = plat::IsDlgButtonChecked(dialog, kTsPresent) == plat::kBstChecked ? 1 : 0;
      EnableInputs(dialog, c.present == 1);
      return 1;
    case kTsPauseResume:
      c.pauseResumeOn = plat::IsDlgButtonChecked(dialog, kTsPauseResume) == plat::kBstChecked ? 1 : 0;
      return 1;
    case plat::kIdOk:
      if (c.present == 1) WireFromBase();
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(dialog, 0); return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

int ToggleSwitch_ShowConfigDialog(plat::Instance instance, plat::Window* owner) {
  return plat::DialogBoxParam(instance, kToggleSwitchDialog, owner, &ToggleSwitchDialogProc, 0) == 1 ? 1 : 0;
}

void ToggleSwitch_RegisterDialogTemplates() {
  plat::RegisterDialogTemplate(
      kToggleSwitchDialog,
      plat::ModalDialogTemplate(
          "Motion Control: Toggle Switch Controller", 272, 62,
          {
              plat::CheckBox(kTsPresent, "Toggle Switch Controller is Present", 8, 8, 180, 10),
              plat::LeftText(kTsBaseLabel, "Base Digital Input Channel Number:", 20, 26, 136, 8),
              plat::EditBox(kTsBase, "", 160, 24, 32, 12, plat::kEsReadOnly),
              plat::UpDown(kTsBaseSpin, 192, 24, 10, 12),
              plat::CheckBox(kTsPauseResume, "Use next channel for Pause/Resume function", 20, 44, 180, 10),
              plat::DefaultButton(plat::kIdOk, "OK", 214, 7, 50, 14),
              plat::PushButton(plat::kIdCancel, "Cancel", 214, 25, 50, 14),
              plat::PushButton(plat::kIdHelp, "Help", 214, 43, 50, 14),
          }));
}

}  // namespace app
