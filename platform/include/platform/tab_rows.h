// Multi-line tab controls: the style that lets a strip of tabs wrap into
// rows, the messages that say where its tabs lie, and the row layout.
//
// A multi-line tab control whose tabs do not fit its width lays them out in
// rows, top to bottom, each row from the left as far as it holds; the room
// for pages begins below the last row (kTcmAdjustRect). One whose tabs fit
// is a single row, as a single-line control is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {

inline constexpr std::uint32_t kTcsMultiline = 0x0200;

// wParam index, lParam Rect* in the control's client pixels; 0 for no such
// tab.
inline constexpr unsigned kTcmGetItemRect = 0x130A;
inline constexpr unsigned kTcmGetRowCount = 0x132C;

// Where a multi-line strip of the given width puts tabs of these widths,
// every row rowHeight high: a tab that does not fit the rest of a row
// begins the next one (a tab wider than the strip alone fills a row, cut to
// the strip). Rectangles in the strip's pixels.
std::vector<Rect> TabRowLayout(const std::vector<int>& widths, int stripWidth, int rowHeight);

}  // namespace plat
