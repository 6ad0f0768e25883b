// What this folder registers with the folders below it: the rows of its menu
// commands. ImageCmds_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void ImageCmds_Register();

// What ImageCmds_Register calls, one function per file that registers.
void ImageCmds_RegisterCommands();  // imagecmds/commands.cpp

}  // namespace app
