// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Runtime_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Runtime_Register();

// What Runtime_Register calls, one function per file that registers.
void Runtime_RegisterCommands();  // runtime/commands.cpp

}  // namespace app
