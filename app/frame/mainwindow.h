// What the frame keeps of the main window besides the session facts: its
// menus and accelerators and whether start-up completed. GUI thread.
#pragma once

#include <atomic>

#include "platform/menus.h"
#include "platform/window.h"

namespace app {

inline constexpr const char* kMainWindowClass = "Quarnel(r) ZoZuza";

struct MainWindowState {
  plat::AccelTable* accelerators = nullptr;
  plat::Menu* floatingMenuResource = nullptr;  // the loaded resource; destroyed with the window
  plat::Menu* floatingMenu = nullptr;          // its sub-menu 0
  std::atomic<int> initialisationComplete{0};
};

MainWindowState& App_MainWindowState();

}  // namespace app
