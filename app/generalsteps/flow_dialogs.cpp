// The up-down arrows and number fields of the flow steps' settings dialogs.
#include "generalsteps/flow_dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {

// Turns arrow clicks into steps and number fields into bounded integers for the flow steps'
// dialogs. A procedure decodes the notification here, then passes the step with its field and
// limits to FlowDialog_StepField, which reads through FlowDialog_Number and writes the result
// back. Nothing is kept between calls.
bool FlowDialog_SpinArrow(plat::LParam lParam, int* spin, int* step) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (!header || header->code != plat::kUdnDeltaPos) return false;
  *spin = static_cast<int>(header->idFrom);
  *step = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0 ? 1 : -1;
  return true;
}

int FlowDialog_Number(plat::Window* dialog, int field, int empty) {
  const std::string text = plat::GetDlgItemText(dialog, field);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(p, &end, 10);
  // No digits leave end at p, which tells an empty field from a typed 0; "12ab" still gives 12.
  if (end == p) return empty;
  // Digits beyond what a number holds are kept at its limits.
  return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void FlowDialog_StepField(plat::Window* dialog, int field, int step, int lower, int upper, int empty) {
  // Added as long long so that a field at the int limit cannot overflow before the clamp:
  // 2147483647 + 1 with upper 100 gives 100.
  const long long moved = static_cast<long long>(FlowDialog_Number(dialog, field, empty)) + step;
  plat::SetDlgItemInt(dialog, field, static_cast<int>(std::clamp<long long>(moved, lower, upper)), true);
  // Result 1 keeps the up-down from moving its own position too.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
}

void FlowDialog_Enable(plat::Window* dialog, std::initializer_list<int> ids, bool enable) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(dialog, id), enable);
}

void FlowDialog_Check(plat::Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}

bool FlowDialog_IsChecked(plat::Window* dialog, int id) {
  return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked;
}

}  // namespace app
