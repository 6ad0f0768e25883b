// Input monitoring and output conditions, as the rest of the program calls it. Until it is
// built nothing is monitored; each body in io_monitoring.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void IOMonitoring_ShowSetupSheet();
void IOMonitoring_ToggleQuickSwitch();
void IOMonitoring_Initialize();
void IOMonitoring_InitializeMenu();
void IOMonitoring_Shutdown();

}  // namespace app
