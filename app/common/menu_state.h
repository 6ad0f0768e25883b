// The main window's two menus, which hold the same items by position: the
// window's menu bar and the floating (right-click) menu. A subsystem sets
// the state of its own items in both at once through these calls.
// GUI thread.
#pragma once

#include <functional>

#include "platform/menus.h"

namespace app {

// Set by the frame when the main window is created; null afterwards.
void App_SetMainMenus(plat::Menu* mainMenu, plat::Menu* floatingMenu);
// Enables or greys a command in both menus.
void App_EnableMenuCommand(unsigned id, bool enabled);
void App_CheckMenuCommand(unsigned id, bool checked);
// Removes the item at `position` of the bar's pop-up `popup` in both menus.
void App_RemoveMenuItem(int popup, unsigned position);
// Calls f with the main menu, then the floating menu (those that exist),
// and redraws the menu bar afterwards; for changes the calls above do not
// cover (items appended to a pop-up, a pop-up inserted).
void App_ChangeBothMenus(const std::function<void(plat::Menu*)>& f);

}  // namespace app
