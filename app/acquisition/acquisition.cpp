// Neutral behaviour of the acquisition layer while it is not built.
#include "acquisition/acquisition.h"

namespace app {

int Acquisition_ReadVideoConfig() { return 1; }
void Acquisition_InitializeDevice() {}
void Acquisition_ShutdownDevice(plat::Window*) {}
void Acquisition_GrabSingleImage(plat::Window*, int) {}
void Acquisition_SelectCamera(int) {}
void Acquisition_ShowDirectXPropertyPage(int) {}
void Acquisition_ShowDirectXFormatPage(int) {}
void Acquisition_ShowCaptureSettingsDialog(int, plat::Instance, plat::Window*) {}
void Acquisition_ShowHardwareInfoDialog() {}
void Acquisition_UpdateCaptureDeviceMenus(int) {}
void Acquisition_BuildCameraMenu() {}
void Acquisition_CheckCrossbarInputMenuItem(int) {}
void Acquisition_SetCrossbarInput(plat::Window*, int, int) {}
int Acquisition_GetConfiguredDeviceType() { return -1; }
void Acquisition_StartLiveVideo() {}
void Display_ShowFullScreen() {}
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void Display_ShowImageDisplaySettings() {}
int Display_GetImageDisplayMode() { return 0; }
void Computation_ShowSettingsDialog() {}
void Computation_SetupMultiProcessorSupport() {}

}  // namespace app
