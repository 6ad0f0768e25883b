// Resources of the main window declared in code: the main menu, the
// floating menu, the standard accelerators and the dialog templates of the
// application frame. One layout describes both menus (they have the same
// items by position), so relabelling by position stays in step with it.
#pragma once

#include <vector>

namespace app {

inline constexpr const char* kMainMenuName = "qnZozuzaMainMenu";
inline constexpr const char* kFloatingMenuName = "qnZozuzaFloatingPopupMenu";
inline constexpr const char* kAcceleratorsName = "qnZozuzaStandardAccels";

// One item of the menu layout: a separator (text -1, no id, no items), a
// command (id) or a pop-up (items). `text` is the UI text entry, `dots`
// whether "..." follows it, `number` a number printed after the text
// ("Camera #1").
struct MenuNode {
  int text = -1;
  unsigned id = 0;
  bool dots = false;
  int number = 0;
  std::vector<MenuNode> items;
};
// The twelve pop-ups of the menu bar, File to Help.
const std::vector<MenuNode>& App_MenuLayout();

// Registers menus, accelerators and dialog templates (idempotent).
void App_RegisterResources();

}  // namespace app
