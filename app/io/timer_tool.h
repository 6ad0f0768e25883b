// The timer tool, as the rest of the program calls it. Until it is
// built the timer window is closed; each body in timer_tool.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void TimerTool_ToggleWindow();
void TimerTool_Initialize();
void TimerTool_Shutdown();

}  // namespace app
