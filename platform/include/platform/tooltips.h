// Tool tips and application hot keys.
//
// Tool tips: create a window of kToolTipsClass (no style needed), then add
// tools with kTtmAddTool: a window (kTtfIdIsHwnd, id is the Window*) or a
// rectangle of a window's client area (id is the caller's number). Hovering
// over a tool shows its text; kTtmActivate with 0 silences them all.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

inline constexpr const char* kToolTipsClass = "tooltips_class32";
inline constexpr unsigned kTtfIdIsHwnd = 0x1;
inline constexpr unsigned kTtfCenterTip = 0x2;
inline constexpr unsigned kTtfSubclass = 0x10;
inline constexpr unsigned kTtsAlwaysTip = 0x1;
inline constexpr unsigned kTtsNoPrefix = 0x2;
inline constexpr unsigned kTtmActivate = 0x0401;        // wParam: 1 on, 0 off
inline constexpr unsigned kTtmAddTool = 0x0404;         // lParam: const ToolInfo*; 1 on success
inline constexpr unsigned kTtmDelTool = 0x0405;         // lParam: const ToolInfo* (window, id)
inline constexpr unsigned kTtmNewToolRect = 0x0406;     // lParam: const ToolInfo* (window, id, rect)
inline constexpr unsigned kTtmUpdateTipText = 0x040C;  // lParam: const ToolInfo* (window, id, text)
inline constexpr unsigned kTtmGetToolCount = 0x040D;
inline constexpr unsigned kTtmSetMaxTipWidth = 0x0418;  // lParam: width in pixels; returns the old one

struct ToolInfo {
  unsigned flags = 0;
  Window* window = nullptr;   // the window the tool lies on
  std::uintptr_t id = 0;      // with kTtfIdIsHwnd: the tool's Window*
  Rect rect;                  // client coordinates of window (rectangle tools)
  Instance instance = nullptr;
  const char* text = nullptr;  // UTF-8, copied
  LParam lParam = 0;
};

// Hot keys: a key with modifiers that reaches window as kWmHotKey (wParam
// the id, lParam MakeLParam(modifiers, vk)) whichever of the program's
// windows has the keyboard, instead of going to that window. A null window
// gets the message as a thread message of the registering thread.
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kModControl = 0x2;
inline constexpr unsigned kModShift = 0x4;
inline constexpr unsigned kModNoRepeat = 0x4000;
// False when another window or id holds the same key; the same window and
// id registered again takes the new key.
bool RegisterHotKey(Window* window, int id, unsigned modifiers, unsigned vk);
bool UnregisterHotKey(Window* window, int id);

}  // namespace plat
