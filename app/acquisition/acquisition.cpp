// Placeholder bodies: capture configuration, camera start-up and shut-down,
// single grabs, live video, capture settings and the camera menu, until it is
// built.
#include "acquisition/acquisition.h"

#include "acquisition/ids.h"
#include "common/menu_state.h"
#include "common/session.h"

namespace app {
namespace {
constexpr int kCaptureDeviceType = 6;  // the one type with a crossbar
constexpr int kSettingsMenu = 5;
constexpr unsigned kSelectCameraPosition = 0;
}  // namespace

int Acquisition_IsLiveVideoOn() { return Session_IsLiveVideoOn() ? 1 : 0; }
void Acquisition_StopLiveVideo() { Session_SetLiveVideoOn(false); }  // placeholder: clears the flag, no stream to stop
int Acquisition_StopLiveVideoOnMessage(unsigned, unsigned) { return 0; }  // placeholder: consumes nothing
int Acquisition_ReadVideoConfig() { return 1; }  // placeholder: succeeds, nothing to do
void Acquisition_InitializeDevice() {}  // placeholder: does nothing
void Acquisition_ShutdownDevice(plat::Window*) {}  // placeholder: does nothing
void Acquisition_GrabSingleImage(plat::Window*, int) {}  // placeholder: does nothing
void Acquisition_SelectCamera(int) {}  // placeholder: does nothing
void Acquisition_ShowDirectXPropertyPage(int) {}  // placeholder: does nothing
void Acquisition_ShowDirectXFormatPage(int) {}  // placeholder: does nothing
void Acquisition_ShowCaptureSettingsDialog(int, plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Acquisition_ShowHardwareInfoDialog() {}  // placeholder: does nothing
// placeholder: greys the device pages; the crossbar menu of a capture device is not built
void Acquisition_UpdateCaptureDeviceMenus(int type) {
  if (type == kCaptureDeviceType) return;
  App_EnableMenuCommand(kCmdDeviceProperties, false);
  App_EnableMenuCommand(kCmdDeviceFormat, false);
}
// placeholder: removes "Select camera", no device with several cameras is configured
void Acquisition_BuildCameraMenu() { App_RemoveMenuItem(kSettingsMenu, kSelectCameraPosition); }
void Acquisition_CheckCrossbarInputMenuItem(int) {}  // placeholder: does nothing
void Acquisition_SetCrossbarInput(plat::Window*, int, int) {}  // placeholder: does nothing
int Acquisition_GetConfiguredDeviceType() { return -1; }  // placeholder: no device (-1)
void Acquisition_StartLiveVideo() {}  // placeholder: does nothing

}  // namespace app
