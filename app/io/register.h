// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Io_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Io_Register();

// What Io_Register calls, one function per file that registers.
void Io_RegisterCommands();  // io/commands.cpp
void IOMonitoring_RegisterSwitchQuery();  // io/io_monitoring.cpp
void IOMonitoring_RegisterSheetUnitsListener();  // io/monitoring_sheet.cpp

}  // namespace app
