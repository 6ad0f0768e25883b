// Calls the program makes into hardware I/O, illumination, timers and remote communication, with the behaviour that holds
// while that subsystem is not part of the program: no I/O hardware or illumination is configured.
#pragma once

#include "platform/window.h"

namespace app {

int IlluminationConfigured();
void CCI_ToggleWindow(plat::Instance, plat::Window*);
void DigitalIO_ShowTestInputsDialog();
void DigitalIO_ShowSetOutputsDialog();
void IOMonitoring_ShowSetupSheet();
void IOMonitoring_ToggleQuickSwitch();
void AnalogInput_ShowReadDialog();
void TimerTool_ToggleWindow();
void RemoteComm_ToggleLogWindow();
int RemoteComm_Startup(plat::Instance, plat::Window*);
int MultiFunctionBoard_Initialize();
int DigitalIO_ReadConfig();
int AnalogInput_ReadConfig();
int CCI_Initialize(plat::Window*, plat::Instance);
void CCI_Shutdown(plat::Window*, plat::Instance);
int COMPortMeasurement_Initialize();
int COMPortOutput_Initialize();
void DigitalIO_ResetPulseChannels();
void DAQBoard_ClearTables();
void DigitalIO_InitializeDevice();
void AnalogInput_Initialize();
void TimerTool_Initialize();
void RemoteComm_RegisterLogWindowClass();
void IOMonitoring_Initialize();
void CCI_InitializeMenu();
void DigitalIO_InitializeInputsMenu();
void DigitalIO_InitializeOutputsMenu();
void IOMonitoring_InitializeMenu();
void AnalogInput_InitializeMenu();
void IOMonitoring_Shutdown();
void RemoteComm_Shutdown();
void DigitalIO_ShutdownDevice();
void TimerTool_Shutdown();
void COMPortMeasurement_Shutdown();
void COMPortOutput_Shutdown();

}  // namespace app
