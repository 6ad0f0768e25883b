// Neutral behaviour of hardware I/O, illumination, timers and remote communication while it is not built.
#include "io/io.h"

namespace app {

// Stands in for the I/O subsystem with functions that do no work, so callers can run their
// start-up, menu and shut-down sequences unchanged. Nothing here keeps state, so no order of calls
// matters and repeated calls have no effect. The window and instance arguments are left unnamed
// because they are never read.
int IlluminationConfigured() { return 0; }
void CCI_ToggleWindow(plat::Instance, plat::Window*) {}
void DigitalIO_ShowTestInputsDialog() {}
void DigitalIO_ShowSetOutputsDialog() {}
void IOMonitoring_ShowSetupSheet() {}
void IOMonitoring_ToggleQuickSwitch() {}
void AnalogInput_ShowReadDialog() {}
void TimerTool_ToggleWindow() {}
void RemoteComm_ToggleLogWindow() {}
// Start-up and configuration calls that return an int give 1, unlike the illumination query above,
// whose 0 reports nothing configured.
int RemoteComm_Startup(plat::Instance, plat::Window*) { return 1; }
int MultiFunctionBoard_Initialize() { return 1; }
int DigitalIO_ReadConfig() { return 1; }
int AnalogInput_ReadConfig() { return 1; }
int CCI_Initialize(plat::Window*, plat::Instance) { return 1; }
void CCI_Shutdown(plat::Window*, plat::Instance) {}
int COMPortMeasurement_Initialize() { return 1; }
int COMPortOutput_Initialize() { return 1; }
void DigitalIO_ResetPulseChannels() {}
void DAQBoard_ClearTables() {}
void DigitalIO_InitializeDevice() {}
void AnalogInput_Initialize() {}
void TimerTool_Initialize() {}
void RemoteComm_RegisterLogWindowClass() {}
void IOMonitoring_Initialize() {}
void CCI_InitializeMenu() {}
void DigitalIO_InitializeInputsMenu() {}
void DigitalIO_InitializeOutputsMenu() {}
void IOMonitoring_InitializeMenu() {}
void AnalogInput_InitializeMenu() {}
void IOMonitoring_Shutdown() {}
void RemoteComm_Shutdown() {}
void DigitalIO_ShutdownDevice() {}
void TimerTool_Shutdown() {}
void COMPortMeasurement_Shutdown() {}
void COMPortOutput_Shutdown() {}

}  // namespace app
