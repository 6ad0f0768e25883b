// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): DataGroups_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void DataGroups_Register();

// What DataGroups_Register calls, one function per file that registers.
void DataGroups_RegisterCommands();  // datagroups/commands.cpp
void DataFile_RegisterMotionWindowHooks();  // datagroups/data_file.cpp
void DataPack_RegisterDecimalPlacesListener();  // datagroups/decimal_places.cpp
void DataPack_RegisterUnitsListener();  // datagroups/units_follow.cpp
void DataPack_RegisterCarryoverGroups();  // datagroups/window_restore.cpp

}  // namespace app
