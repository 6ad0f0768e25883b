// Hooks through which the core reaches the later additions of the
// windowing library: a window's own scroll bars, keyboard access to the
// menu bar, images (class icons, image statics), tool tips and hot keys.
#pragma once

#include "internal.h"

class QAbstractSlider;
class QMenuBar;

namespace plat::detail {

// scrollbars.cpp: gives a window the bars its creation style asks for,
// before its first size message.
void InstallWindowScrollBars(Window* w, std::uint32_t style);
// The Qt bar of a window's own scroll bar (GUI thread), null when none.
QAbstractSlider* WindowScrollBarWidget(Window* w, int kind);
// Ends a line, page, top or bottom action on a window's bar: kSbEndScroll,
// as the mouse release does (GUI thread).
void EndWindowBarAction(Window* w, int kind);

// Called once from InitWindowing: tool-tip class, hot keys and the
// application-wide key watcher for menu access.
void InstallWindowingExtras();

// menukeys.cpp: keyboard access to the menu bar of w's top-level window.
void EnterMenuKeyboardMode(Window* w);
// After the bar took the keyboard through w's queue (F10 or a lone Alt
// released): the keys typed meanwhile, still queued for w's top-level
// window, go to the bar in their order while it keeps the keyboard.
void GiveQueuedKeysToMenuBar(Window* w);
bool LoneAltReleased();  // true once after Alt went down and up alone
QMenuBar* MenuBarOf(Window* w);  // menus.cpp
int MenuBarHeightMetric();

// images.cpp: image statics (kSsIcon / kSsBitmap) and window-class icons.
bool IsImageStatic(const Window* w);
QWidget* CreateImageStatic(Window* w, QWidget* parent);
LResult ImageStaticMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
void ApplyClassIcon(Window* w, const std::string& iconName);

}  // namespace plat::detail
