// The current camera, the "Select camera" and crossbar sub-menus, and the
// capture device's own property and format pages.
#include <algorithm>
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/ids.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "nxr/acquisition.h"
#include "nxr/arrays.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Keeps the camera and crossbar menus in step with the capture device and passes the user's
// choices on to the acquisition library. The menu builders read the shared acquisition state,
// change both of the program's menus, and record there what was inserted and listed. The selection
// and check-mark methods rely on that record, so the crossbar menu has to be built before its
// check mark can move. The property and format pages and the crossbar work only for the DirectX
// device type.
std::string UiText(int index) { return Utf16ToUtf8(UiText_Get(index)); }

// The crossbar pop-up both menus share.
plat::Menu* gCrossbarMenu = nullptr;

// Asks the library which camera it has selected instead of using the remembered currentCamera. A
// failure is shown in a box, and the number the library returned is still handed back, so callers
// have to cope with an unusable one.
int CurrentLibraryCamera(plat::Window* owner) {
  int status = 0;
  const int camera = NXR_AcquisitionGetCameraNumber(kTypeDirectX, &status);
  if (status != 0) App_MessageBox(owner, "An error occured when getting the camera number.", "ERROR!", 0);
  return camera;
}

}  // namespace

int Acquisition_GetCurrentCamera() { return Acquisition_State().currentCamera.load(); }

void Acquisition_CheckCameraMenuItem(int index) {
  App_CheckMenuCommand(kCmdFirstCamera + static_cast<unsigned>(index), true);
}

int Acquisition_SetCameraNumber(int type, int index) { return NXR_AcquisitionSetCameraNumber(type, index); }

void Acquisition_BuildCameraMenu() {
  const AcquisitionState& s = Acquisition_State();
  const int n = s.cameraCount;
  // The sub-menu stays only for a multi-camera device with 2 to kMaxCameras cameras; in every
  // other case the whole item is removed.
  if (!Acquisition_IsMultiCameraDevice(s.deviceType) || n <= 1 || n > kMaxCameras) {
    App_RemoveMenuItem(kCameraMenu, kSelectCameraPosition);
    return;
  }
  const std::string camera = UiText(kTextCamera);
  Acquisition_CheckCameraMenuItem(s.currentCamera);
  // Starts at 1 because the entry for camera 0 is not appended here. Index 1 gets the command
  // kCmdFirstCamera + 1 and a label ending in 2, so commands count from 0 and labels from 1.
  for (int i = 1; i < n; ++i) {
    const std::string text = plat::FormatC("%s%d", camera.c_str(), i + 1).substr(0, 20);
    App_ChangeBothMenus([&](plat::Menu* menu) {
      plat::Menu* cameras = plat::GetSubMenu(plat::GetSubMenu(menu, kCameraMenu), kSelectCameraPosition);
      if (cameras) plat::AppendMenu(cameras, plat::kMfString, kCmdFirstCamera + i, text.c_str());
    });
  }
}

void Acquisition_UpdateCaptureDeviceMenus(int type) {
  if (type == kTypeDirectX) {
    Acquisition_BuildCrossbarInputMenu(App_MainWindow());
    return;
  }
  App_EnableMenuCommand(kCmdDeviceProperties, false);
  App_EnableMenuCommand(kCmdDeviceFormat, false);
}

// Does what Acquisition_SwitchCamera does, and also moves the check mark and reports the choice in
// the status box. Returns 105 for a device without several cameras or an index out of range,
// otherwise the library's status.
int Acquisition_SelectCamera(int index) {
  AcquisitionState& s = Acquisition_State();
  if (!Acquisition_IsMultiCameraDevice(s.deviceType)) return 105;
  if (index < 0 || index >= kMaxCameras) return 105;
  // The old mark must be cleared before currentCamera is overwritten below, since that field is
  // the only record of which item carries it.
  App_CheckMenuCommand(kCmdFirstCamera + static_cast<unsigned>(s.currentCamera), false);
  App_CheckMenuCommand(kCmdFirstCamera + static_cast<unsigned>(index), true);
  StatusBox_PostMessage(plat::FormatC("%s%d %s", UiText(kTextCamera).c_str(), index + 1, "selected.").c_str());
  StatusBox_Paint();
  s.currentCamera = index;
  return Acquisition_SetCameraNumber(s.deviceType, index);
}

int Acquisition_SwitchCamera(int index) {
  AcquisitionState& s = Acquisition_State();
  if (!Acquisition_IsMultiCameraDevice(s.deviceType)) return 105;
  if (index < 0 || index >= kMaxCameras) return 105;
  s.currentCamera = index;
  return Acquisition_SetCameraNumber(s.deviceType, index);
}

void Acquisition_BuildCrossbarInputMenu(plat::Window* main) {
  AcquisitionState& s = Acquisition_State();
  const int camera = s.deviceType == kTypeDirectX ? CurrentLibraryCamera(main) : -1;
  // For a device of another type camera is -1, and the short-circuit then keeps the library from
  // being asked about it.
  const bool crossbar = camera >= 0 && NXR_AcquisitionDoesDirectXDeviceSupportCrossbar(main, camera) == 1;
  if (!crossbar) {
    // The flag guards the removal by position: without it, a device with no crossbar would lose
    // whichever item stands at kCrossbarPosition.
    if (s.crossbarMenuInserted) {
      App_ChangeBothMenus([](plat::Menu* menu) {
        if (plat::Menu* sub = plat::GetSubMenu(menu, kCameraMenu)) plat::RemoveMenu(sub, kCrossbarPosition, plat::kMfByPosition);
      });
      s.crossbarMenuInserted = 0;
    }
    // Zero listed inputs turns Acquisition_CheckCrossbarInputMenuItem into a no-op.
    s.crossbarInputsListed = 0;
    return;
  }
  const int m = NXR_AcquisitionGetNumberOfCrossbarInputs(main, camera);
  if (m <= 0) {
    s.crossbarInputsListed = 0;
    return;
  }
  int status = 0;
  char** names = NXR_CreateCharArray(m, 256, &status);
  if (!names || status != 0) {
    s.crossbarInputsListed = 0;
    return;
  }
  NXR_AcquisitionGetListofCrossbarDeviceInputNames(main, names, camera);
  // One pop-up is created once and then emptied and refilled. Both menus refer to it, so a rebuild
  // changes their entries without inserting it again.
  if (!gCrossbarMenu) gCrossbarMenu = plat::CreatePopupMenu();
  while (plat::GetMenuItemCount(gCrossbarMenu) > 0) plat::RemoveMenu(gCrossbarMenu, 0, plat::kMfByPosition);
  for (int k = 0; k < std::min(m, kMaxCrossbarItems); ++k) {
    // Each name buffer holds 256 characters, so index 255 is its last; a name that fills the
    // buffer is still terminated.
    names[k][255] = '\0';
    plat::AppendMenu(gCrossbarMenu, plat::kMfString, kCmdFirstCrossbarInput + k, names[k]);
  }
  if (!s.crossbarMenuInserted) {
    const std::string text = plat::FormatC("%s...", UiText(kTextImageCaptureDeviceCrossbar).c_str()).substr(0, 80);
    App_ChangeBothMenus([&](plat::Menu* menu) {
      if (plat::Menu* sub = plat::GetSubMenu(menu, kCameraMenu))
        plat::InsertMenu(sub, kCrossbarPosition, plat::kMfByPosition | plat::kMfPopup,
                         reinterpret_cast<std::uintptr_t>(gCrossbarMenu), text.c_str());
    });
    s.crossbarMenuInserted = 1;
  }
  // The count must be the m the array was created with, not the possibly smaller number of items
  // appended.
  NXR_DestroyCharArray(names, m, &status);
  s.crossbarInputsListed = m;
  App_CheckMenuCommand(kCmdFirstCrossbarInput + static_cast<unsigned>(s.currentCrossbarInput), true);
}

void Acquisition_CheckCrossbarInputMenuItem(int input) {
  AcquisitionState& s = Acquisition_State();
  if (s.crossbarInputsListed == 0) return;
  App_CheckMenuCommand(kCmdFirstCrossbarInput + static_cast<unsigned>(s.currentCrossbarInput), false);
  App_CheckMenuCommand(kCmdFirstCrossbarInput + static_cast<unsigned>(input), true);
  s.currentCrossbarInput = input;
}

int Acquisition_SetCrossbarInput(plat::Window* owner, int type, int input) {
  if (type != kTypeDirectX) return 0;
  int status = 0;
  const int camera = NXR_AcquisitionGetCameraNumber(kTypeDirectX, &status);
  // The input is remembered in the camera's slot only once the library has accepted it and the
  // camera number is a valid index. The method returns 0 in either case.
  if (NXR_AcquisitionSetCrossbarInputNumber(owner, camera, input) == 0 && camera >= 0 && camera < kMaxCameras)
    Acquisition_State().slots[camera].crossbarInput = input;
  return 0;
}

int Acquisition_CameraHasCrossbar(plat::Window* owner, int type) {
  if (type != kTypeDirectX) return 0;
  const int camera = CurrentLibraryCamera(owner);
  return NXR_AcquisitionDoesDirectXDeviceSupportCrossbar(owner, camera) == 1 ? 1 : 0;
}

void Acquisition_ShowDirectXPropertyPage(int type) {
  if (type != kTypeDirectX) return;
  plat::Window* owner = App_MainWindow();
  AcquisitionState& s = Acquisition_State();
  // Set before live video may start and cleared only after the property window call and any error
  // box have returned, so the flag covers the whole time the page is up.
  s.propertyPageOpen = 1;
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
  const int status = NXR_AcquisitionCallDirectXDevicePropertiesWindow(owner);
  if (status != 0)
    App_MessageBox(owner,
                   plat::FormatC("%s\n%s%d", "Error getting the DirectX device's property page.", "Error code:", status).c_str(),
                   "", 0);
  s.propertyPageOpen = 0;
}

void Acquisition_ShowDirectXFormatPage(int type) {
  if (type != kTypeDirectX) return;
  plat::Window* owner = App_MainWindow();
  const int status = NXR_AcquisitionCallDirectXDeviceFormatWindow(owner);
  if (status != 0)
    App_MessageBox(owner,
                   plat::FormatC("%s\n%s%d", "Error getting the DirectX device's format page.", "Error code:", status).c_str(),
                   "ERROR!", 0);
}

}  // namespace app
