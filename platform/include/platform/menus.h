// Menus and accelerator tables.
//
// Menu trees are declared in code by resource name and loaded per window;
// items are addressed by position or by command id, as the flags say. A
// pop-up may sit in several trees at once (a main menu and a floating
// menu), so a change through one shows in every tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

inline constexpr unsigned kMfString = 0x0;
inline constexpr unsigned kMfByCommand = 0x0;
inline constexpr unsigned kMfEnabled = 0x0;
inline constexpr unsigned kMfUnchecked = 0x0;
inline constexpr unsigned kMfGrayed = 0x1;
inline constexpr unsigned kMfDisabled = 0x2;
inline constexpr unsigned kMfChecked = 0x8;
inline constexpr unsigned kMfPopup = 0x10;
inline constexpr unsigned kMfMenuBarBreak = 0x20;
inline constexpr unsigned kMfMenuBreak = 0x40;
inline constexpr unsigned kMfHilite = 0x80;
inline constexpr unsigned kMfSeparator = 0x800;
inline constexpr unsigned kMfByPosition = 0x400;
inline constexpr unsigned kMfDefault = 0x1000;
constexpr unsigned kMenuError = 0xFFFFFFFFu;

// Declaration of one item of a menu template: a command, a separator
// (default-constructed) or a pop-up with its items.
struct MenuItemDecl {
  std::string text;
  unsigned id = 0;
  unsigned flags = 0;  // kMfChecked, kMfGrayed, ...
  std::vector<MenuItemDecl> popup;
  bool separator = true;
  MenuItemDecl() = default;
  MenuItemDecl(std::string t, unsigned cmd, unsigned f = 0)
      : text(std::move(t)), id(cmd), flags(f), separator(false) {}
  MenuItemDecl(std::string t, std::vector<MenuItemDecl> items, unsigned f = 0)
      : text(std::move(t)), flags(f | kMfPopup), popup(std::move(items)), separator(false) {}
};
// Declares a menu template; LoadMenu builds a fresh tree from it each time.
void RegisterMenuTemplate(const std::string& name, std::vector<MenuItemDecl> items);
Menu* LoadMenu(Instance instance, const std::string& name);

Menu* CreateMenu();
Menu* CreatePopupMenu();
bool DestroyMenu(Menu* menu);  // and its pop-ups that no other menu holds
bool IsMenu(Menu* menu);
// idOrPopup: a command id, or a Menu* with kMfPopup.
bool AppendMenu(Menu* menu, unsigned flags, std::uintptr_t idOrPopup, const char* text);
bool InsertMenu(Menu* menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text);
bool ModifyMenu(Menu* menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text);
bool RemoveMenu(Menu* menu, unsigned position, unsigned flags);  // keeps the pop-up
bool DeleteMenu(Menu* menu, unsigned position, unsigned flags);  // destroys the pop-up
int GetMenuItemCount(Menu* menu);
unsigned GetMenuItemId(Menu* menu, int position);  // kMenuError for pop-ups and bad positions
Menu* GetSubMenu(Menu* menu, int position);
// Return the previous state (kMfChecked / kMfGrayed bits), kMenuError when not found.
unsigned CheckMenuItem(Menu* menu, unsigned item, unsigned flags);
unsigned EnableMenuItem(Menu* menu, unsigned item, unsigned flags);
unsigned GetMenuState(Menu* menu, unsigned item, unsigned flags);
std::string GetMenuString(Menu* menu, unsigned item, unsigned flags);
// Check one of a range of radio-style items (by command or position).
bool CheckMenuRadioItem(Menu* menu, unsigned first, unsigned last, unsigned check, unsigned flags);

Menu* GetMenu(Window* window);
bool SetMenu(Window* window, Menu* menu);
bool DrawMenuBar(Window* window);  // shows the menu's changes in the bar
Menu* GetSystemMenu(Window* window, bool revert);

// Geometry of the menu bar as shown. F10, or Alt pressed and released
// alone, gives the keyboard to the bar (kScKeyMenu): Left/Right move along
// it, Down or Return opens the item, an item's mnemonic letter opens it,
// Escape leaves; a choice arrives as a menu command.
// The bar item at a position, in screen coordinates; false when menu is not
// the window's bar menu or the position is not shown.
bool GetMenuItemRect(Window* window, Menu* menu, unsigned position, Rect* rect);
inline constexpr long kObjIdMenu = -3;
struct MenuBarInfo {
  Rect bar;          // the whole bar (item 0) or the item, screen coordinates
  Menu* menu = nullptr;
  bool barFocused = false;  // the keyboard is on the bar
  bool focused = false;     // the item asked for is the highlighted one
};
// objectId kObjIdMenu; item 0 for the bar, 1.. for its items.
bool GetMenuBarInfo(Window* window, long objectId, long item, MenuBarInfo* info);

inline constexpr unsigned kTpmLeftAlign = 0x0;
inline constexpr unsigned kTpmCenterAlign = 0x4;
inline constexpr unsigned kTpmRightAlign = 0x8;
inline constexpr unsigned kTpmTopAlign = 0x0;
inline constexpr unsigned kTpmVCenterAlign = 0x10;
inline constexpr unsigned kTpmBottomAlign = 0x20;
inline constexpr unsigned kTpmLeftButton = 0x0;
inline constexpr unsigned kTpmRightButton = 0x2;
inline constexpr unsigned kTpmNoNotify = 0x80;
inline constexpr unsigned kTpmReturnCmd = 0x100;
// Shows a pop-up menu at a screen point. The choice arrives at window as a
// command (or is returned with kTpmReturnCmd). Returns whether something
// was chosen (the command with kTpmReturnCmd).
int TrackPopupMenu(Menu* menu, unsigned flags, int x, int y, int reserved, Window* window,
                   const Rect* ignored);

// ---- accelerators ------------------------------------------------------------
inline constexpr unsigned kFVirtKey = 0x01;
inline constexpr unsigned kFNoInvert = 0x02;
inline constexpr unsigned kFShift = 0x04;
inline constexpr unsigned kFControl = 0x08;
inline constexpr unsigned kFAlt = 0x10;
// Entries without kFVirtKey match character messages (Ctrl+L is character
// 12); entries with it match key-down messages of the virtual key with
// exactly the given modifiers.
struct AccelEntry {
  unsigned flags = 0;
  unsigned key = 0;
  unsigned command = 0;
};
void RegisterAcceleratorTable(const std::string& name, std::vector<AccelEntry> entries);
AccelTable* LoadAccelerators(Instance instance, const std::string& name);
AccelTable* CreateAcceleratorTable(const std::vector<AccelEntry>& entries);
bool DestroyAcceleratorTable(AccelTable* table);
// When msg is a key or character message matching an entry, sends the
// command (high word 1) to window and returns true.
bool TranslateAccelerator(Window* window, AccelTable* table, const Msg* msg);

}  // namespace plat
