// What this folder registers with the folders below it: the rows of its menu
// commands. Security_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void Security_Register();

// What Security_Register calls, one function per file that registers.
void Security_RegisterCommands();  // security/commands.cpp

}  // namespace app
