// A window's own scroll bars and scrolling of its client area.
//
// Any window of a registered class (and any dialog) may have a horizontal
// and a vertical bar inside its window rectangle, along the bottom and the
// right edge; the client area shrinks by the room they take (the bar
// thickness is GetSystemMetrics(kSmCxVScroll / kSmCyHScroll)). A window
// created with kWsHScroll / kWsVScroll starts with its bars shown, range
// 0..100. Address them with SetScrollInfo and the other calls of
// platform/controls.h, kind kSbHorz or kSbVert and the window itself.
//
// The classic rules hold: the position stays within min .. max - page + 1
// (max when page is 0); a page larger than the range is cut to it; a range
// change that leaves nothing to scroll hides the bar (with
// kSifDisableNoScroll it stays, disabled) and one that can scroll shows it.
// The bars do not move by themselves: a user action sends kWmHScroll /
// kWmVScroll to the window, lParam null, with the scroll code (line, page,
// top, bottom, thumb track with the thumb's position in the high word,
// then thumb position at its release) and kSbEndScroll when the action
// ends; the procedure sets the new position.
#pragma once

#include "platform/controls.h"

namespace plat {

inline constexpr int kSbBoth = 3;
inline constexpr unsigned kSifDisableNoScroll = 0x8;
inline constexpr unsigned kEsbEnableBoth = 0x0;
inline constexpr unsigned kEsbDisableBoth = 0x3;

// Shows or hides a window's bar(s) (kSbBoth for both); kSbCtl shows or
// hides a scroll-bar control.
bool ShowScrollBar(Window* window, int kind, bool show);
// kEsbEnableBoth enables the bar, any other value disables it. Returns
// whether the state changed.
bool EnableScrollBar(Window* window, int kind, unsigned arrows);
bool GetScrollRange(Window* window, int kind, int* min, int* max);

// Moves the client pixels of the back buffer by (dx, dy): the pixels of the
// scroll rectangle (null: the client area) land inside the clip rectangle
// (null: the client area) at their new place; what they uncover keeps its
// old pixels and is invalidated. ScrollWindow also moves the child windows
// when rect is null.
bool ScrollWindow(Window* window, int dx, int dy, const Rect* rect, const Rect* clip);
inline constexpr unsigned kSwScrollChildren = 0x1;
inline constexpr unsigned kSwInvalidate = 0x2;
inline constexpr unsigned kSwErase = 0x4;
inline constexpr int kRegionError = 0;
inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
// The same with flags (children, invalidate, erase); *update receives the
// bounding box of the uncovered part (client coordinates). The region
// argument is accepted and left alone. Returns kNullRegion when nothing was
// uncovered, kSimpleRegion otherwise, kRegionError for a bad window.
int ScrollWindowEx(Window* window, int dx, int dy, const Rect* scroll, const Rect* clip,
                   void* updateRegion, Rect* update, unsigned flags);

}  // namespace plat
