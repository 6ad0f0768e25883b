// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Presetter_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Presetter_Register();

// What Presetter_Register calls, one function per file that registers.
void Presetter_RegisterCommands();  // presetter/commands.cpp
void QNPS_RegisterToolShapeRow();  // presetter/get_tool_shape_window.cpp
void QNPS_RegisterUnitsListener();  // presetter/startup.cpp
void QNPS_RegisterToolsetButtons();  // presetter/toolset_buttons.cpp

}  // namespace app
