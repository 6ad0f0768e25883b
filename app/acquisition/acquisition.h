// Capture configuration, camera start-up and shut-down, single grabs, live
// video, capture settings and the camera menu, as the rest of the program calls
// it. Until it is built no capture device is configured and live video is off;
// each body in acquisition.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

// Live video as the guards see it: the session's flag (acquisition is the
// one that sets it).
int Acquisition_IsLiveVideoOn();
void Acquisition_StopLiveVideo();
// The guard first in the main window's filter chain: consumes the message
// only while a mode that needs live video stopped is active.
int Acquisition_StopLiveVideoOnMessage(unsigned message, unsigned commandId);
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

}  // namespace app
