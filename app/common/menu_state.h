// The main window's two menus, which hold the same items by position: the
// window's menu bar and the floating (right-click) menu. A subsystem sets
// the state of its own items in both at once through these calls.
// GUI thread.
#pragma once

#include "platform/menus.h"

namespace app {

// Set by the frame when the main window is created; null afterwards.
void App_SetMainMenus(plat::Menu* mainMenu, plat::Menu* floatingMenu);
// Enables or greys a command in both menus.
void App_EnableMenuCommand(unsigned id, bool enabled);
void App_CheckMenuCommand(unsigned id, bool checked);
// Removes the item at `position` of the bar's pop-up `popup` in both menus.
void App_RemoveMenuItem(int popup, unsigned position);

}  // namespace app
