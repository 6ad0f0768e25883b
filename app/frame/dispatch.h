// The main window's procedure: the filter chain, the window messages, the
// private messages of worker threads and the command table with its guards.
#pragma once

#include "platform/window.h"

namespace app {

inline constexpr unsigned kMsgManualAssist = 8600;
inline constexpr unsigned kMsgRemoveScrollBars = 9000;
inline constexpr unsigned kMsgCreateHorizontalScrollBar = 9001;
inline constexpr unsigned kMsgCreateVerticalScrollBar = 9002;

plat::LResult App_MainWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);

// Runs command `id` through its guards and action, as a menu choice would.
void App_RunCommand(plat::Window* mainWindow, unsigned id);

}  // namespace app
