// What this folder registers with the folders below it: the rows of its menu
// commands. Acquisition_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void Acquisition_Register();

// What Acquisition_Register calls, one function per file that registers.
void Acquisition_RegisterCommands();  // acquisition/commands.cpp

}  // namespace app
