// Resources of the main window declared in code: the main menu, the
// floating menu and the standard accelerators. One layout describes both
// menus (they have the same items by position), so relabelling by position
// stays in step with it.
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

// Registers the menus and the accelerators (idempotent).
void App_RegisterResources();

}  // namespace app
