// "Setup Axis Movement Conditions": edits a copy of the condition table,
// copied back at OK. One condition is shown at a time; its two positions
// are taken from their edits before another condition is shown and at OK
// (the axis up-downs show the stored ones again). Positions are shown in
// the current unit of the tested axis' kind and held in metres or radians.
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

// Fills the condition, axis and position fields while the table is empty.
constexpr const char* kNoCondition = "- - -";
// The longest position text read from an edit.
constexpr size_t kPositionChars = 79;

// The copy the dialog edits; the placement and the condition shown (0-based)
// are kept between openings.
struct ConditionsDialogState {
  WindowPlacement placement;
  // Taken afresh from the live table at each opening, which is why Cancel only has to leave it
  // uncopied.
  MovementConditions copy;
  int shown = 0;
};

ConditionsDialogState& S() {
  static ConditionsDialogState state;
  return state;
}

// Means a real condition only while the count is above 0, so callers test the count first.
AxisMovementCondition& Shown() { return S().copy.records[static_cast<size_t>(S().shown)]; }
// An axis number outside the table counts as linear and is not looked up.
bool Rotary(int axis) { return axis >= 0 && axis < kMaxAxes && MotionControl_IsRotaryAxis(axis) == 1; }

// Current units per stored unit (metres or radians) of the tested axis.
float UnitFactor(int testedAxis) {
  // In millimetres the factor is 1000, so a stored 0.025 m is shown as 25.
  return Rotary(testedAxis) ? Units_GetAngleFactor(Units_GetAngleUnit()) : Units_GetLinearFactor(Units_GetLinearUnit());
}

void ShowCondition(Window* dialog) {
  ConditionsDialogState& s = S();
  plat::SetDlgItemInt(dialog, kMcoCount, s.copy.count, true);
  // With no conditions the function stops here, and the two position labels keep the unit they
  // last showed.
  if (s.copy.count == 0) {
    for (int id : {kMcoCondition, kMcoAppliesTo, kMcoTestedAxis, kMcoMaximum, kMcoMinimum})
      plat::SetDlgItemText(dialog, id, kNoCondition);
    return;
  }
  const AxisMovementCondition& c = Shown();
  // Conditions and axes are stored from 0 and shown from 1.
  plat::SetDlgItemInt(dialog, kMcoCondition, s.shown + 1, true);
  plat::SetDlgItemInt(dialog, kMcoAppliesTo, c.appliesToAxis + 1, true);
  plat::SetDlgItemInt(dialog, kMcoTestedAxis, c.testedAxis + 1, true);
  const bool rotary = Rotary(c.testedAxis);
  const std::string unit = Units_GetUnitName(rotary ? kKindAngle : kKindLength, 0);
  plat::SetDlgItemText(dialog, kMcoMaximumLabel, plat::FormatC("%s (%s):", "Maximum Position", unit.c_str()));
  plat::SetDlgItemText(dialog, kMcoMinimumLabel, plat::FormatC("%s (%s):", "Minimum Position", unit.c_str()));
  const float u = UnitFactor(c.testedAxis);
  plat::SetDlgItemText(dialog, kMcoMaximum, MotionControl_FormatAxisValue(rotary ? 1 : 0, u * c.maximum));
  plat::SetDlgItemText(dialog, kMcoMinimum, MotionControl_FormatAxisValue(rotary ? 1 : 0, u * c.minimum));
}

// Degrees, minutes and seconds are not one decimal number, so they need a parser of their own. The
// result is still in the shown unit; TakePositions converts it.
float ReadPosition(Window* dialog, int id, bool dms) {
  std::string text = plat::GetDlgItemText(dialog, id);
  if (text.size() > kPositionChars) text.resize(kPositionChars);
  return dms ? Units_ParseDegreesMinutesSeconds(text.c_str()) : static_cast<float>(plat::AtofC(text.c_str()));
}

// The two edits into the shown condition, the smaller as its minimum.
void TakePositions(Window* dialog) {
  // With an empty table the edits hold the dashes, which must not be read as positions.
  if (S().copy.count < 1) return;
  AxisMovementCondition& c = Shown();
  // A linear axis is read as a plain number even while angles are shown in degrees, minutes and
  // seconds.
  const bool dms = Rotary(c.testedAxis) && Units_GetAngleUnit() == kAngleDms;
  const float u = UnitFactor(c.testedAxis);
  // Dividing undoes the factor ShowCondition applied. In millimetres, 5 typed as maximum and 20 as
  // minimum become 0.005 and 0.02 m, stored as minimum 0.005 and maximum 0.02.
  const float a = ReadPosition(dialog, kMcoMaximum, dms) / u;
  const float b = ReadPosition(dialog, kMcoMinimum, dms) / u;
  c.minimum = std::min(a, b);
  c.maximum = std::max(a, b);
}

void StepCount(Window* dialog, int step) {
  ConditionsDialogState& s = S();
  // Must come before the count and the shown index change, since it writes to the condition shown
  // now.
  TakePositions(dialog);
  // Lowering the count leaves the records beyond it in the copy, so raising it again brings them
  // back.
  s.copy.count = std::clamp(s.copy.count + step, 0, kMaxAxes);
  // With 3 conditions and the last one shown (index 2), a step down gives count 2 and moves the
  // view to index 1. At count 0 the index stays 0.
  if (s.shown >= s.copy.count) s.shown = std::max(0, s.copy.count - 1);
  ShowCondition(dialog);
}

void StepCondition(Window* dialog, int step) {
  ConditionsDialogState& s = S();
  if (s.copy.count < 1) return;
  TakePositions(dialog);
  s.shown = std::clamp(s.shown + step, 0, s.copy.count - 1);
  ShowCondition(dialog);
}

// The member pointer selects which axis number to step, so one function serves both up-downs.
// Changing the tested axis leaves the stored positions alone: 0.5 held for a linear axis is
// metres, and reads as 0.5 radians once a rotary axis is tested.
void StepAxis(Window* dialog, int32_t AxisMovementCondition::*field, int step) {
  if (S().copy.count < 1) return;
  // At least one axis is assumed, because clamp needs an upper bound that is not below 0.
  const int axes = std::clamp(MotionControl_Config().axisCount, 1, kMaxAxes);
  int32_t& axis = Shown().*field;
  axis = std::clamp(axis + step, 0, axes - 1);
  ShowCondition(dialog);
}

// False means the id is none of this dialog's up-downs, and the notification is then left
// unhandled.
bool OnSpin(Window* dialog, int id, int step) {
  switch (id) {
    case kMcoCountSpin: StepCount(dialog, step); return true;
    case kMcoConditionSpin: StepCondition(dialog, step); return true;
    case kMcoAppliesToSpin: StepAxis(dialog, &AxisMovementCondition::appliesToAxis, step); return true;
    case kMcoTestedAxisSpin: StepAxis(dialog, &AxisMovementCondition::testedAxis, step); return true;
    default: return false;
  }
}

void End(Window* dialog, int result) {
  App_RememberPlacement(dialog, S().placement);
  plat::EndDialog(dialog, result);
}

// Gives the up-down data of a position change and null for any other message. The notification
// code is checked through the common header before the pointer is read as the larger structure.
const plat::NmUpDown* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}

std::intptr_t ConditionsProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ConditionsDialogState& s = S();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, s.placement);
    s.copy = MotionControl_MovementConditions();
    // The count is bounded before the remembered index, whose own bound depends on it: index 4
    // kept from the last opening becomes 1 when the table now has 2 conditions.
    s.copy.count = std::clamp(s.copy.count, 0, kMaxAxes);
    s.shown = std::clamp(s.shown, 0, std::max(0, s.copy.count - 1));
    ShowCondition(dialog);
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    // The up arrow (a delta below 1) increases; the fields are written here.
    if (!OnSpin(dialog, static_cast<int>(step->hdr.idFrom), step->delta < 1 ? 1 : -1)) return 0;
    // A dialog procedure passes a notification's result through this slot, not its return value.
    // The 1 refuses the control's own move.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kMcoRemoveAll:
      // Only the copy is emptied; the live table keeps its conditions until OK.
      s.copy.count = 0;
      s.shown = 0;
      ShowCondition(dialog);
      return 1;
    case plat::kIdOk:
      // The shown condition's edits are not yet in the copy, so they are taken before the copy
      // replaces the live table.
      TakePositions(dialog);
      MotionControl_MovementConditions() = s.copy;
      End(dialog, 1);
      return 1;
    case plat::kIdCancel: End(dialog, 0); return 1;
    case kMcoHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_ShowMovementConditionsDialog(plat::Instance instance, Window* owner) {
  plat::DialogBox(instance, kMovementConditionsDialog, owner, &ConditionsProc);
}

void MotionControl_RegisterConditionsDialogTemplates() {
  using namespace plat;
  // The count, condition and axis fields are read-only and change through their up-downs; only the
  // two position edits accept typing.
  constexpr unsigned kDigits = kEsReadOnly | kEsNumber;
  std::vector<DialogItem> items = {
      LeftText(-1, "Number of Conditions:", 7, 9, 80, 9),
      EditBox(kMcoCount, "", 92, 7, 30, 12, kDigits),
      UpDown(kMcoCountSpin, 122, 7, 10, 12),
      PushButton(kMcoRemoveAll, "Remove All Conditions", 159, 6, 95, 14),
      GroupBox(-1, "", 7, 26, 247, 100),
      LeftText(-1, "Condition No.:", 14, 40, 80, 9),
      EditBox(kMcoCondition, "", 100, 38, 30, 12, kEsReadOnly),
      UpDown(kMcoConditionSpin, 130, 38, 10, 12),
      LeftText(-1, "Applies to Axis No.:", 14, 56, 80, 9),
      EditBox(kMcoAppliesTo, "", 100, 54, 30, 12, kEsReadOnly),
      UpDown(kMcoAppliesToSpin, 130, 54, 10, 12),
      LeftText(-1, "Axis No.:", 14, 72, 80, 9),
      EditBox(kMcoTestedAxis, "", 100, 70, 30, 12, kEsReadOnly),
      UpDown(kMcoTestedAxisSpin, 130, 70, 10, 12),
      LeftText(kMcoMaximumLabel, "Maximum Position:", 14, 90, 150, 9),
      EditBox(kMcoMaximum, "", 168, 88, 78, 12),
      LeftText(kMcoMinimumLabel, "Minimum Position:", 14, 106, 150, 9),
      EditBox(kMcoMinimum, "", 168, 104, 78, 12),
      DefaultButton(kIdOk, "OK", 30, 134, 60, 14),
      PushButton(kIdCancel, "Cancel", 101, 134, 60, 14),
      PushButton(kMcoHelp, "Help", 172, 134, 60, 14),
  };
  RegisterDialogTemplate(kMovementConditionsDialog,
                         ModalDialogTemplate("Setup Axis Movement Conditions", 261, 155, std::move(items)));
}

}  // namespace app
