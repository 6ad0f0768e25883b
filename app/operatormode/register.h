// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): OperatorMode_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void OperatorMode_Register();

// What OperatorMode_Register calls, one function per file that registers.
void OperatorMode_RegisterCommands();  // operatormode/commands.cpp
void OperatorMode_RegisterStatusBoxPermissions();  // operatormode/operatormode.cpp

}  // namespace app
