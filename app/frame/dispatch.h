// The main window's procedure: the filter chain, the window messages, the
// private messages of worker threads and the command table with its guards.
#pragma once

#include "platform/window.h"

namespace app {

plat::LResult App_MainWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);

// Runs command `id` through its guards and action, as a menu choice would.
void App_RunCommand(plat::Window* mainWindow, unsigned id);

}  // namespace app
