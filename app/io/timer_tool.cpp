// Placeholder bodies: the timer tool, until it is built.
#include "io/timer_tool.h"

namespace app {

void TimerTool_ToggleWindow() {}  // placeholder: does nothing
void TimerTool_Initialize() {}  // placeholder: does nothing
void TimerTool_Shutdown() {}  // placeholder: does nothing

}  // namespace app
