/*
 * Fits a dialog built for 20 axis rows to the configured axes and answers its button column. Both
 * functions work on the caller's WindowPlacement: trimming places the window from it, closing
 * stores into it.
 */
#include "motion/axis_rows_dialog.h"

#include <algorithm>

#include "common/help.h"
#include "platform/dialogs.h"
#include "stagestate/stage_model.h"

namespace app {

void MotionControl_TrimAxisRows(plat::Window* dialog, int rows, std::initializer_list<int> rowIdBases,
                                const AxisRowsLayout& layout, WindowPlacement& placement) {
  for (int row = rows; row < kMaxAxes; ++row)
    for (int base : rowIdBases) plat::DestroyWindow(plat::GetDlgItem(dialog, base + row));
  plat::Rect r;
  plat::GetWindowRect(dialog, &r);
  // With 3 configured axes and fewestRowsShown 5, rows 3 to 19 are destroyed but the height
  // shrinks by 20 - 5 = 15 rows.
  const int missing = kMaxAxes - std::max(rows, layout.fewestRowsShown);
  plat::SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - layout.shrinkPerRow * missing,
                     plat::kSwpNoMove | plat::kSwpNoZOrder);
  // Placed after the resize, so that placement meets the final size.
  App_PlaceWindow(dialog, placement);
}

std::intptr_t MotionControl_AxisRowsCommand(plat::Window* dialog, int id, const AxisRowsButtons& buttons) {
  if (id == plat::kIdOk || id == plat::kIdCancel) {
    if (id == plat::kIdOk && buttons.apply != nullptr) buttons.apply(dialog);
    App_RememberPlacement(dialog, *buttons.placement);
    plat::EndDialog(dialog, id == plat::kIdOk ? 1 : 0);
    return 1;
  }
  if (id == buttons.helpId) {
    App_ShowHelp(dialog, buttons.helpTopic, 0);
    return 1;
  }
  return 0;
}

}  // namespace app
