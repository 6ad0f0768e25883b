// "Select Axis Sequence:": the order in which a move one axis at a time
// takes the axes. The template holds a row per possible axis; the rows
// beyond the configured axes are destroyed and the dialog loses 32 pixels
// a row (never below the height of four rows, which the buttons need).
//
// Asked for by the move workers: the dialog's widgets live on the GUI
// thread while its procedure runs on the asking worker. Its placement is
// this file's only state; one worker at a time asks for the dialog.
#include <algorithm>
#include <array>
#include <string>

#include "common/placement.h"
#include "common/session.h"
#include "motion/axis_rows_dialog.h"
#include "motion/ids.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

constexpr const char* kTemplateName = "MotionControl_GetGotoAxisSequenceDialogBox";
// Dialog units: at least 32 pixels with the dialog fonts we ship, so the
// shrink never cuts into a row that stays.
constexpr int kRowPitch = 20;
constexpr AxisRowsLayout kLayout{32, 4};

struct SequenceDialogState {
  WindowPlacement placement;
  int rows = kMaxAxes;
};

SequenceDialogState& S() {
  static SequenceDialogState state;
  return state;
}

std::string Ordinal(int n) {
  const int lastTwo = n % 100;
  const int last = n % 10;
  const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                       : last == 1                      ? "st"
                       : last == 2                      ? "nd"
                       : last == 3                      ? "rd"
                                                        : "th";
  return std::to_string(n) + suffix;
}

int Selection(plat::Window* dialog, int row) {
  return static_cast<int>(plat::SendDlgItemMessage(dialog, kSequenceAxisListBase + row, plat::kCbGetCurSel, 0, 0));
}

void Select(plat::Window* dialog, int row, int axis) {
  plat::SendDlgItemMessage(dialog, kSequenceAxisListBase + row, plat::kCbSetCurSel, static_cast<plat::WParam>(axis),
                           0);
}

void InitDialog(plat::Window* dialog) {
  SequenceDialogState& s = S();
  s.rows = std::clamp(MotionControl_Config().axisCount, 1, kMaxAxes);
  MotionControl_TrimAxisRows(dialog, s.rows, {kSequenceRowLabelBase, kSequenceAxisListBase}, kLayout, s.placement);
  const std::array<int32_t, kMaxAxes>& sequence = MotionControl_AxisSequence();
  for (int row = 0; row < s.rows; ++row) {
    for (int axis = 0; axis < s.rows; ++axis) {
      const char letter[2] = {MotionControl_AxisRecord(axis).name, 0};
      plat::SendDlgItemMessage(dialog, kSequenceAxisListBase + row, plat::kCbAddString, 0,
                               reinterpret_cast<plat::LParam>(letter));
    }
    Select(dialog, row, sequence[static_cast<size_t>(row)]);
  }
}

// Nothing checks that each axis is chosen once; a row left empty keeps its
// axis.
void Apply(plat::Window* dialog) {
  std::array<int32_t, kMaxAxes>& sequence = MotionControl_AxisSequence();
  for (int row = 0; row < S().rows; ++row)
    if (const int axis = Selection(dialog, row); axis >= 0) sequence[static_cast<size_t>(row)] = axis;
}

std::intptr_t SequenceDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  if (plat::LoWord(wParam) == kSequenceReverse) {
    const int rows = S().rows;
    std::array<int, kMaxAxes> chosen{};
    for (int row = 0; row < rows; ++row) chosen[static_cast<size_t>(row)] = Selection(dialog, row);
    for (int row = 0; row < rows; ++row) Select(dialog, row, chosen[static_cast<size_t>(rows - 1 - row)]);
    return 1;
  }
  return MotionControl_AxisRowsCommand(dialog, plat::LoWord(wParam), {&S().placement, kSequenceHelp, 11, &Apply});
}

}  // namespace

int MotionControl_ShowAxisSequenceDialog(plat::Window* owner) {
  return plat::DialogBoxParam(App_Instance(), kTemplateName, owner, &SequenceDialogProc, 0) == 1 ? 1 : 0;
}

void MotionControl_RegisterSequenceDialogTemplates() {
  using plat::ComboBox;
  using plat::LeftText;
  using plat::PushButton;
  std::vector<plat::DialogItem> items;
  for (int row = 0; row < kMaxAxes; ++row) {
    const int y = 7 + row * kRowPitch;
    items.push_back(LeftText(kSequenceRowLabelBase + row, Ordinal(row + 1) + " Axis to Move:", 7, y + 2, 66, 10));
    items.push_back(ComboBox(kSequenceAxisListBase + row, 76, y, 36, 120));
  }
  items.push_back(PushButton(kSequenceReverse, "Reverse", 124, 7, 50, 14));
  items.push_back(plat::DefaultButton(plat::kIdOk, "OK", 124, 27, 50, 14));
  items.push_back(PushButton(plat::kIdCancel, "Cancel", 124, 47, 50, 14));
  items.push_back(PushButton(kSequenceHelp, "Help", 124, 67, 50, 14));
  const int height = 7 + (kMaxAxes - 1) * kRowPitch + 14 + 7;
  plat::RegisterDialogTemplate(kTemplateName,
                               plat::ModalDialogTemplate("Select Axis Sequence:", 181, height, std::move(items)));
}

}  // namespace app
