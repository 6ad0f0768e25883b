// "Setup Axis Retraction Parameters": which axis retracts, and to where,
// before other axes move while "Always retract one axis on move operation"
// is on. Edits a copy taken at opening; any of the 20 axes may be chosen,
// configured or not. The position is shown in the unit of the shown axis'
// kind and held in metres (metre-equivalents for a rotary axis).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/help.h"
#include "common/placement.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::Window;

constexpr size_t kPositionChars = 79;

struct RetractionDialogState {
  WindowPlacement placement;
  RetractionSetting copy;
};

RetractionDialogState& S() {
  static RetractionDialogState state;
  return state;
}

int ShownAxis() { return std::clamp(S().copy.retractAxis, 0, kMaxAxes - 1); }
bool Rotary(int axis) { return MotionControl_IsRotaryAxis(axis) == 1; }

void ShowAxis(Window* dialog) {
  const int axis = ShownAxis();
  const char name = MotionControl_AxisRecord(axis).name;
  plat::SetDlgItemInt(dialog, kRetAxisNumber, axis + 1, true);
  plat::SetDlgItemText(dialog, kRetAxisName, name != '\0' ? std::string(1, name) : std::string());
  const std::string unit = Units_GetUnitName(Rotary(axis) ? kKindAngle : kKindLength, 0);
  plat::SetDlgItemText(dialog, kRetPositionLabel, plat::FormatC("%s (%s):", "Retracted position", unit.c_str()));
  plat::SetDlgItemText(dialog, kRetPosition, MotionControl_FormatAxisValue(Rotary(axis) ? 1 : 0,
                                                                           S().copy.retractPosition *
                                                                               MotionControl_UnitFactor(axis)));
}

// The edit in metres, read in the unit of the axis shown.
void TakePosition(Window* dialog) {
  const int axis = ShownAxis();
  std::string text = plat::GetDlgItemText(dialog, kRetPosition);
  if (text.size() > kPositionChars) text.resize(kPositionChars);
  const float value = Rotary(axis) && Units_GetAngleUnit() == kAngleDms
                          ? Units_ParseDegreesMinutesSeconds(text.c_str())
                          : static_cast<float>(plat::AtofC(text.c_str()));
  S().copy.retractPosition = value / MotionControl_UnitFactor(axis);
}

void End(Window* dialog, int result) {
  App_RememberPlacement(dialog, S().placement);
  plat::EndDialog(dialog, result);
}

std::intptr_t RetractionProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  RetractionDialogState& s = S();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, s.placement);
    s.copy = MotionControl_Retraction();
    s.copy.retractAxis = ShownAxis();
    ShowAxis(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kRetAxisNumberSpin) return 0;
    // The up arrow (a delta below 1) gives the next axis; the field is
    // written here.
    const int step = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1 ? 1 : -1;
    TakePosition(dialog);
    s.copy.retractAxis = std::clamp(s.copy.retractAxis + step, 0, kMaxAxes - 1);
    ShowAxis(dialog);
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      TakePosition(dialog);
      MotionControl_Retraction() = s.copy;
      End(dialog, 1);
      return 1;
    case plat::kIdCancel: End(dialog, 0); return 1;
    case kRetHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_ShowRetractionDialog(plat::Instance instance, Window* owner) {
  plat::DialogBox(instance, kRetractionDialog, owner, &RetractionProc);
}

void MotionControl_RegisterRetractionDialogTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(-1, "Axis No.:", 7, 9, 50, 9),
      EditBox(kRetAxisNumber, "", 60, 7, 30, 12, kEsReadOnly | kEsNumber),
      UpDown(kRetAxisNumberSpin, 90, 7, 10, 12),
      LeftText(-1, "Axis name:", 110, 9, 45, 9),
      EditBox(kRetAxisName, "", 158, 7, 20, 12, kEsReadOnly),
      LeftText(kRetPositionLabel, "Retracted position:", 7, 29, 150, 9),
      EditBox(kRetPosition, "", 160, 27, 80, 12),
      DefaultButton(kIdOk, "OK", 30, 50, 60, 14),
      PushButton(kIdCancel, "Cancel", 97, 50, 60, 14),
      PushButton(kRetHelp, "Help", 164, 50, 60, 14),
  };
  RegisterDialogTemplate(kRetractionDialog,
                         ModalDialogTemplate("Setup Axis Retraction Parameters", 247, 71, std::move(items)));
}

}  // namespace app
