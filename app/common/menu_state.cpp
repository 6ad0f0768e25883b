/*
 * Applies each change to the main window's menu bar and its floating menu together, so the two
 * stay in step. The setter stores both pointers without owning them, and the other calls go
 * through one helper that skips a null menu. Calls that remove or restructure items also redraw
 * the bar when a main window exists.
 */
#include "common/menu_state.h"

#include "common/session.h"

namespace app {
namespace {

struct Menus {
  plat::Menu* main = nullptr;
  plat::Menu* floating = nullptr;
};

Menus& State() {
  static Menus menus;
  return menus;
}

template <class F>
void ForBoth(F f) {
  for (plat::Menu* menu : {State().main, State().floating})
    if (menu) f(menu);
}

}  // namespace

void App_SetMainMenus(plat::Menu* mainMenu, plat::Menu* floatingMenu) {
  State().main = mainMenu;
  State().floating = floatingMenu;
}

void App_EnableMenuCommand(unsigned id, bool enabled) {
  ForBoth([&](plat::Menu* m) { plat::EnableMenuItem(m, id, plat::kMfByCommand | (enabled ? plat::kMfEnabled : plat::kMfGrayed)); });
}

void App_CheckMenuCommand(unsigned id, bool checked) {
  ForBoth([&](plat::Menu* m) { plat::CheckMenuItem(m, id, plat::kMfByCommand | (checked ? plat::kMfChecked : plat::kMfUnchecked)); });
}

void App_RemoveMenuItem(int popup, unsigned position) {
  ForBoth([&](plat::Menu* m) {
    // A menu with no pop-up at that index is passed over; the other one still loses its item.
    if (plat::Menu* sub = plat::GetSubMenu(m, popup)) plat::RemoveMenu(sub, position, plat::kMfByPosition);
  });
  if (plat::Window* main = App_MainWindow()) plat::DrawMenuBar(main);
}

void App_ChangeBothMenus(const std::function<void(plat::Menu*)>& f) {
  ForBoth(f);
  if (plat::Window* main = App_MainWindow()) plat::DrawMenuBar(main);
}

}  // namespace app
