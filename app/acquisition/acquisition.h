// Calls the program makes into the acquisition layer (capture configuration, camera start-up and shut-down, single grab, capture settings, camera selection, display and computation settings), with the behaviour that holds
// while that subsystem is not part of the program: no capture device is configured.
#pragma once

#include "platform/window.h"

namespace app {

int Acquisition_ReadVideoConfig();
void Acquisition_InitializeDevice();
void Acquisition_ShutdownDevice(plat::Window*);
void Acquisition_GrabSingleImage(plat::Window*, int);
void Acquisition_SelectCamera(int);
void Acquisition_ShowDirectXPropertyPage(int);
void Acquisition_ShowDirectXFormatPage(int);
void Acquisition_ShowCaptureSettingsDialog(int, plat::Instance, plat::Window*);
void Acquisition_ShowHardwareInfoDialog();
void Acquisition_UpdateCaptureDeviceMenus(int);
void Acquisition_BuildCameraMenu();
void Acquisition_CheckCrossbarInputMenuItem(int);
void Acquisition_SetCrossbarInput(plat::Window*, int, int);
int Acquisition_GetConfiguredDeviceType();
void Acquisition_StartLiveVideo();
void Display_ShowFullScreen();
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Display_ShowImageDisplaySettings();
int Display_GetImageDisplayMode();
void Computation_ShowSettingsDialog();
void Computation_SetupMultiProcessorSupport();

}  // namespace app
