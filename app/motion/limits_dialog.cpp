// "Enable / Disable Limits": a check box per configured axis saying whether
// its limit switches are on. The template holds a box per possible axis;
// the boxes beyond the configured axes are destroyed and the dialog loses
// 23 pixels a box (never below the height of three boxes, which the
// buttons beside them need). OK switches only the axes whose box changed.
//
// Opened from the Motion Control window on the GUI thread; its placement
// and the owner it was opened for are this file's only state.
#include <algorithm>
#include <string>

#include "common/placement.h"
#include "motion/axis_rows_dialog.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

constexpr const char* kTemplateName = "MotionControlEnableDisableLimitsDialogBox";
// Dialog units: at least 23 pixels with the dialog fonts we ship, so the
// shrink never cuts into a box that stays.
constexpr int kRowPitch = 15;
constexpr AxisRowsLayout kLayout{23, 3};

struct LimitsDialogState {
  WindowPlacement placement;
  plat::Window* owner = nullptr;
  int axes = 0;
};

LimitsDialogState& S() {
  static LimitsDialogState state;
  return state;
}

int Box(int axis) { return kLimitsAxisBoxBase + axis; }

void InitDialog(plat::Window* dialog) {
  LimitsDialogState& s = S();
  s.axes = std::clamp(MotionControl_Config().axisCount, 0, kMaxAxes);
  MotionControl_TrimAxisRows(dialog, s.axes, {kLimitsAxisBoxBase}, kLayout, s.placement);
  for (int axis = 0; axis < s.axes; ++axis) {
    const char label[4] = {' ', ' ', MotionControl_AxisRecord(axis).name, 0};
    plat::SetDlgItemText(dialog, Box(axis), label);
    plat::CheckDlgButton(dialog, Box(axis),
                         MotionControl_GetAxisLimitsFlag(axis) == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  }
}

// Only a box that differs from its flag reaches the controller: switching
// limits makes a servo drive act, and unchanged axes must not.
void ApplyChanges(plat::Window* dialog) {
  const LimitsDialogState& s = S();
  for (int axis = 0; axis < s.axes; ++axis) {
    const int state = plat::IsDlgButtonChecked(dialog, Box(axis)) == plat::kBstChecked ? 1 : 0;
    if (state == MotionControl_GetAxisLimitsFlag(axis)) continue;
    MotionControl_SetAxisLimitsEnabled(s.owner, axis, state);
    MotionControl_SetAxisLimitsFlag(axis, state);
  }
}

std::intptr_t LimitsDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  return MotionControl_AxisRowsCommand(dialog, plat::LoWord(wParam),
                                       {&S().placement, kLimitsHelp, 0, &ApplyChanges});
}

}  // namespace

void MotionControl_ShowLimitsDialog(plat::Instance instance, plat::Window* owner) {
  S().owner = owner;
  plat::DialogBoxParam(instance, kTemplateName, owner, &LimitsDialogProc, 0);
}

void MotionControl_RegisterLimitsDialogTemplates() {
  std::vector<plat::DialogItem> items;
  for (int axis = 0; axis < kMaxAxes; ++axis)
    items.push_back(plat::CheckBox(Box(axis), "", 7, 7 + axis * kRowPitch, 36, 10));
  items.push_back(plat::DefaultButton(plat::kIdOk, "OK", 52, 7, 50, 13));
  items.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 52, 7 + kRowPitch, 50, 13));
  items.push_back(plat::PushButton(kLimitsHelp, "Help", 52, 7 + 2 * kRowPitch, 50, 13));
  const int height = 7 + (kMaxAxes - 1) * kRowPitch + 10 + 7;
  plat::RegisterDialogTemplate(kTemplateName,
                               plat::ModalDialogTemplate("Enable / Disable Limits", 109, height, std::move(items)));
}

}  // namespace app
