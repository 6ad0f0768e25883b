// Layout check of a dialog as laid out on this platform: texts that do not
// fit their controls, controls that overlap, cross a group box's frame or
// reach past the dialog. Tests open dialog templates (not shown), or the
// program's dialogs with the values they open with, and ask for the faults
// of each.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::test {

struct LayoutFault {
  int id = 0;        // the control at fault (the first of an overlapping pair,
                     // the one crossing a group box's frame)
  std::string what;  // names the control(s), the text and the sizes
};

// The faults of a dialog's visible controls:
// - a static, push button, check box, radio button or group box whose
//   caption is wider or taller than the room its control gives it (a
//   caption that wraps is laid out at the room's width and must fit its
//   height; a static that ends a long text in "..." is exempt);
// - such a caption whose text ends less than 5 pixels before a control on
//   its right: it reads as running into that control;
// - a single-line edit whose text, as it holds it now, is wider than the
//   line inside its frame (hidden-text edits are exempt);
// - a tab of a tab control, a property sheet's strip of page tabs
//   included, that shows less than its whole width (its label elided or
//   scrolled out of the strip);
// - a control whose rectangle reaches past the dialog's client area (down
//   or to the right, a dialog with its own scroll bar that way holds more
//   than it shows);
// - a control partly inside a group box's frame and partly outside it, on
//   its lines or over its caption, or partly below a tab control's strip
//   and partly outside it (wholly inside or wholly outside is fine);
// - two other controls whose rectangles overlap.
std::vector<LayoutFault> LayoutFaults(Window* dialog);

}  // namespace plat::test
