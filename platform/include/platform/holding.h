// Tool windows that hold their owner: an owned top-level window open while
// its owner stays enabled but takes no command (the program's hooks drop
// them), as a modal dialog would hold it without disabling it.
#pragma once

#include "platform/window.h"

namespace plat {

// While `hold` is set: a mouse press anywhere on the owner (client area,
// controls, menu bar) brings the window forward with the keyboard (not
// while a modal dialog or box disables either of them), and
// Escape pressed in it (client area, frame or any control, not in a
// control's own pop-up) acts as its close box. False when `window` is not
// an owned top-level window.
bool SetHoldsOwner(Window* window, bool hold);

}  // namespace plat
