// "Set current position" (the Motion Control window's "Set..."): a field
// per configured axis, shown with the values entered last time rather than
// the positions, so a set can be repeated. OK sets every axis the operator
// may set. The template holds a row per possible axis; the rows beyond the
// configured axes are destroyed and the dialog loses 23 pixels a row
// (never below three rows, which the buttons beside them need).
//
// GUI thread; its placement is this file's only state, the values are the
// window's.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/placement.h"
#include "common/session.h"
#include "motion/axis_rows_dialog.h"
#include "motion/control_window.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// A field reads at most this many characters.
constexpr int kFieldLimit = 19;
constexpr int kRowPitch = 15;  // dialog units: at least 23 pixels
constexpr AxisRowsLayout kLayout{23, 3};

WindowPlacement& Placement() {
  static WindowPlacement placement;
  return placement;
}

bool Denied(int axis) {
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  return OperatorMode_IsEnabled() != 0 && p.restrictAxes != 0 && p.axisPermit[static_cast<size_t>(axis)] == 0;
}

// The text as a stage coordinate: degrees/minutes/seconds for a rotary axis
// in that unit (each part a number), else one number; nothing for a typo.
std::optional<float> ParseCoordinate(int rotary, const std::string& text) {
  if (rotary != 0 && Units_GetAngleUnit() == kAngleDms) {
    std::string_view rest = text;
    for (int part = 0; part < 3; ++part) {
      const size_t slash = rest.find('/');
      if (!plat::ParseDouble(rest.substr(0, slash))) return std::nullopt;
      if (slash == std::string_view::npos) break;
      if (part == 2) return std::nullopt;
      rest.remove_prefix(slash + 1);
    }
    return Units_ParseDegreesMinutesSeconds(text.c_str());
  }
  const std::optional<double> value = plat::ParseDouble(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

void InitDialog(plat::Window* dialog) {
  const int axes = MotionControl_ConfiguredAxisCount();
  MotionControl_TrimAxisRows(dialog, axes, {kSetLabelBase, kSetFieldBase}, kLayout, Placement());
  const float* values = MotionControl_WindowValues().setValues;
  for (int axis = 0; axis < axes; ++axis) {
    const char label[5] = {' ', ' ', MotionControl_GetAxisName(axis), ':', 0};
    plat::SetDlgItemText(dialog, kSetLabelBase + axis, label);
    plat::Window* field = plat::GetDlgItem(dialog, kSetFieldBase + axis);
    plat::SendMessage(field, plat::kEmLimitText, kFieldLimit, 0);
    plat::SetWindowText(field, MotionControl_FormatAxisValue(MotionControl_IsRotaryAxis(axis), values[axis]).c_str());
    if (Denied(axis)) plat::EnableWindow(field, false);
  }
}

// A field that reads as no number keeps its value and leaves its axis
// where it is: a typo never sets the axis to 0.
void Apply(plat::Window* dialog) {
  float* values = MotionControl_WindowValues().setValues;
  int selected[kMaxAxes] = {};
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) {
    std::string text = plat::GetDlgItemText(dialog, kSetFieldBase + axis);
    if (text.size() > kFieldLimit) text.resize(kFieldLimit);
    const std::optional<float> v = ParseCoordinate(MotionControl_IsRotaryAxis(axis), text);
    if (v) values[axis] = *v;
    selected[axis] = v && !Denied(axis) ? 1 : 0;
  }
  MotionControl_SetSelectedAxisPositions(dialog, values, selected, 1);
}

std::intptr_t SetDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  return MotionControl_AxisRowsCommand(dialog, plat::LoWord(wParam), {&Placement(), kSetHelp, 11, &Apply});
}

}  // namespace

void MotionControl_ShowSetDialog(plat::Window* owner) {
  plat::DialogBoxParam(App_Instance(), kSetPositionDialog, owner, &SetDialogProc, 0);
}

void MotionControl_RegisterSetDialogTemplates() {
  std::vector<plat::DialogItem> items;
  for (int axis = 0; axis < kMaxAxes; ++axis) {
    items.push_back(plat::LeftText(kSetLabelBase + axis, "", 7, 9 + axis * kRowPitch, 20, 8));
    items.push_back(plat::EditBox(kSetFieldBase + axis, "", 29, 7 + axis * kRowPitch, 70, 12));
  }
  items.push_back(plat::DefaultButton(plat::kIdOk, "OK", 108, 7, 50, 13));
  items.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 108, 7 + kRowPitch, 50, 13));
  items.push_back(plat::PushButton(kSetHelp, "Help", 108, 7 + 2 * kRowPitch, 50, 13));
  const int height = 7 + (kMaxAxes - 1) * kRowPitch + 12 + 7;
  plat::RegisterDialogTemplate(kSetPositionDialog,
                               plat::ModalDialogTemplate("Set current position", 165, height, std::move(items)));
}

}  // namespace app
