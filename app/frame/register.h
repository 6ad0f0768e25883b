// The frame's own registrations: its menu commands' rows and what wires
// folders to one another across the table (the carry-over windows of motion
// control and the focus meter, operator mode's windows, input monitoring,
// the presetter's queries, ...). Frame_Register() does all of it, last in
// App_RegisterHooks (frame/hooks.cpp); calling it again registers nothing
// twice.
#pragma once

namespace app {

void Frame_Register();

// What Frame_Register calls besides its own wiring.
void Frame_RegisterCommands();  // frame/commands.cpp
void App_RegisterOperatorModeCommands();  // frame/operator_mode_commands.cpp

}  // namespace app
