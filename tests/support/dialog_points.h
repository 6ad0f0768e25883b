// Where an end-to-end script clicks in a dialog: a control's place in its
// template (dialog units) converted with the dialog font's base units, as
// the program lays the dialog out, so scripts follow the units rather than
// pixels measured once.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/window.h"

namespace qntest {

// "x y" for xdotool: the point (dx, dy) pixels into control id of the
// template, whose client area (or page) begins at (left, top); "0 0" when
// the template or the control is unknown.
inline std::string DialogPoint(const std::string& templateName, int id, int left, int top, int dx, int dy) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(templateName, &t)) return "0 0";
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) return std::to_string(left + item.x * bx / 4 + dx) + " " + std::to_string(top + item.y * by / 8 + dy);
  return "0 0";
}

}  // namespace qntest
