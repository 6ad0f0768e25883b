// Layout check of a dialog as laid out on this platform: captions that do
// not fit their controls and controls that overlap. Tests open dialog
// templates (not shown) and ask for the faults of each.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::test {

struct LayoutFault {
  int id = 0;        // the control at fault (the first of an overlapping pair)
  std::string what;  // names the control(s), the text and the sizes
};

// The faults of a dialog's controls:
// - a static, push button, check box, radio button or group box whose
//   caption is wider or taller than the room its control gives it (a
//   caption that wraps is laid out at the room's width and must fit its
//   height; a static that ends a long text in "..." is exempt);
// - two controls of the dialog whose rectangles overlap, unless one is a
//   group box the other lies wholly inside.
std::vector<LayoutFault> LayoutFaults(Window* dialog);

}  // namespace plat::test
