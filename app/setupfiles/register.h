// What this folder registers with the folders below it: the rows of its menu
// commands. SetupFiles_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void SetupFiles_Register();

// What SetupFiles_Register calls, one function per file that registers.
void SetupFiles_RegisterCommands();  // setupfiles/commands.cpp

}  // namespace app
