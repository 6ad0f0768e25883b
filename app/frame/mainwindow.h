// The main window's process-wide state, written on the GUI thread in the
// create message and read by every module.
#pragma once

#include <atomic>

#include "platform/menus.h"
#include "platform/window.h"

namespace app {

inline constexpr const char* kMainWindowClass = "Quarnel(r) ZoZuza";

struct MainWindowState {
  std::atomic<plat::Window*> mainWindow{nullptr};
  plat::Instance instance = nullptr;
  plat::AccelTable* accelerators = nullptr;
  plat::Menu* floatingMenuResource = nullptr;  // the loaded resource; destroyed with the window
  plat::Menu* floatingMenu = nullptr;          // its sub-menu 0
  std::atomic<int> initialisationComplete{0};
};

MainWindowState& App_MainWindowState();
inline plat::Window* App_MainWindow() { return App_MainWindowState().mainWindow.load(); }

}  // namespace app
