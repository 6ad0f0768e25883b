// Test driver for window scroll bars, tool tips, window icons and the
// cursor (see platform/testdriver.h for the rest). Same rules: widget work
// runs on the GUI thread and the caller keeps serving its sent messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::test {

// A user action on a window's own bar (kind 0 horizontal, 1 vertical) with
// a scroll code as test::Scroll takes; line, page, top and bottom actions
// end as a mouse release ends them (kSbEndScroll).
void ScrollWindowBar(Window* window, int kind, int code, int position = 0);
// Whether the window's own bar is shown and usable.
bool WindowBarVisible(Window* window, int kind);
bool WindowBarEnabled(Window* window, int kind);
// Hovers at client point (x, y) of window and returns the tool tip shown,
// empty when none.
std::string HoverToolTip(Window* window, int x, int y);
// The top-level window's icon at 32 x 32 as 0xAARRGGBB, empty when none.
std::vector<std::uint32_t> WindowIcon(Window* window);
// Whether the program shows the mouse cursor.
bool CursorHidden();

}  // namespace plat::test
