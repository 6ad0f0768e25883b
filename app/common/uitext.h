// The UI text table: 217 texts with English defaults, overridden at start-up
// from the language file named by "qnZozuza.mlc", and written into the main
// and floating menus by position.
#pragma once

#include <string>
#include <vector>

#include "platform/menus.h"

namespace app {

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

inline constexpr int kUiTextCount = 217;
inline constexpr size_t kUiTextLimit = 1024;

// Entry `index` (0-216); empty for an index outside the table.
const std::u16string& UiText_Get(int index);

// Start-up: defaults, language file, menus.
void UiText_Initialize(plat::Window* owner, plat::Menu* mainMenu, plat::Menu* floatingMenu,
                       const std::vector<MenuNode>& layout);
void UiText_LoadDefaults();
// Reads "qnZozuza.mlc" in the root folder and the language file it names.
void LoadUiLanguage(plat::Window* owner);
// Relabels both menus, which have `layout`'s items by position.
void LocaliseMainMenus(plat::Menu* mainMenu, plat::Menu* floatingMenu, const std::vector<MenuNode>& layout);

// Height of the union of the window's menu-bar items (tool windows place
// themselves below it): returned and written to *height; 0, and nothing
// written, when the window has no menu.
int App_GetMenuBarHeight(plat::Window* window, int* height);

void UiText_SetDlgItemText(plat::Window* dialog, int control, int index);
void UiText_SetDlgItemLabel(plat::Window* dialog, int control, int index);  // with ":" appended

// The label of a menu node from the English defaults (for the templates).
std::string UiText_DefaultMenuLabel(const MenuNode& node);
// The label from the current table.
std::string UiText_MenuLabel(const MenuNode& node);

// The reversible per-character rule of the scrambled language-file form
// (its own inverse), and the raw character that ends a scrambled record.
char16_t UiText_Unscramble(char16_t c);
inline constexpr char16_t kScrambledRecordEnd = u'\n' ^ 0x15;

}  // namespace app
