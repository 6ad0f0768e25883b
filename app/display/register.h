// What this folder registers with the folders below it: the rows of its menu
// commands. Display_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void Display_Register();

// What Display_Register calls, one function per file that registers.
void Display_RegisterCommands();  // display/commands.cpp

}  // namespace app
