// What this folder registers with the folders below it: the rows of its menu
// commands. SettingsDialogs_Register() does all of it, and App_RegisterHooks
// (frame/hooks.cpp) calls it at start-up. Calling it again registers nothing
// twice.
#pragma once

namespace app {

void SettingsDialogs_Register();

// What SettingsDialogs_Register calls, one function per file that registers.
void SettingsDialogs_RegisterCommands();  // settingsdialogs/commands.cpp

}  // namespace app
