// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): StatusBox_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void StatusBox_Register();

// What StatusBox_Register calls, one function per file that registers.
void StatusBox_RegisterCommands();  // statusbox/commands.cpp
void StatusBox_RegisterSink();  // statusbox/statusbox.cpp

}  // namespace app
