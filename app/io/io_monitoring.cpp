// Placeholder bodies: input monitoring and output conditions, until it is built.
#include "io/io_monitoring.h"

namespace app {

void IOMonitoring_ShowSetupSheet() {}  // placeholder: does nothing
void IOMonitoring_ToggleQuickSwitch() {}  // placeholder: does nothing
void IOMonitoring_Initialize() {}  // placeholder: does nothing
void IOMonitoring_InitializeMenu() {}  // placeholder: does nothing
void IOMonitoring_Shutdown() {}  // placeholder: does nothing

}  // namespace app
