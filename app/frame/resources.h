// Resources declared in code: the main window's menu, floating menu and
// standard accelerators, and the registration of every template the
// program declares. One layout describes both menus (they have the same
// items by position), so relabelling by position stays in step with it.
#pragma once

#include <vector>

#include "common/uitext.h"
#include "platform/menus.h"

namespace app {

inline constexpr const char* kMainMenuName = "qnZozuzaMainMenu";
inline constexpr const char* kFloatingMenuName = "qnZozuzaFloatingPopupMenu";
inline constexpr const char* kAcceleratorsName = "qnZozuzaStandardAccels";

// The twelve pop-ups of the menu bar, File to Help.
const std::vector<MenuNode>& App_MenuLayout();

// The table "qnZozuzaStandardAccels".
std::vector<plat::AccelEntry> App_StandardAccelerators();

// Registers the program's menus, accelerators and every subsystem's dialog
// and menu templates (idempotent). Start-up calls it before any window
// opens, and so does every test of the program (tests/support).
void App_RegisterResources();

}  // namespace app
