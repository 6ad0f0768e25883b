// The general and device steps of the Program Toolbox as the main window meets them:
// their settings dialogs, the mouse hooks of those dialogs, which edit
// regions on the main image, and the requests a running step sends to the
// GUI thread. A built kind's dialog has a file of its own
// (save_image_dialog.cpp, image_buffer_dialog.cpp).
#pragma once

#include "platform/window.h"

namespace app {

int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
// The LASER auto-focus settings of the current Motion Control step, opened
// from its settings dialog and written into the step at their own OK. 1 on OK.
int ProgTbxStep_ShowLaserAutoFocusSettings(plat::Window* owner);
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance instance, plat::Window* mainWindow);


// The kinds' settings dialogs, opened by the kind selector with the current
// step; each posts the selector OK (1) or Cancel (2) when it ends.
int ProgTbxStep_ShowSaveImageSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowWaitSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowOutputDigitalSignalSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowIlluminationSettings(plat::Instance instance, plat::Window* owner);
// While the Set Illumination settings are open: shows the twelve
// percentages (light source 1 first) in their fields; else nothing. The
// Illumination window calls it when the user changes a light.
void ProgTbxStep_ShowIlluminationValues(const float percentages[12]);
int ProgTbxStep_ShowMotorizedOpticsSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowStatisticsSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowMotionControlSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowJumpSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowSelectCameraSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowDisplayMessageSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowReadDigitalInputSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowSetResultVariableSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowTimerSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowDataFileSettings(plat::Instance instance, plat::Window* owner);
// While the Data File settings are open: offers the two ProLink send
// operations only while ProLink output is on command.
void ProgTbxStep_EnableDataFileProLinkOptions();
int ProgTbxStep_ShowExecuteSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowSendCameraCommandSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowImageBufferSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowToolboxRecallSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowReadAnalogInputSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowLibraryCallSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowCommPortOutputSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowTextStringSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowCoordinateSystemSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowSetVariablesSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowPauseSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowDatumsSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowPartReorientationSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowMinMaxToolSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowMeasurementToolboxSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowClockingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowUnitsSettings(plat::Instance instance, plat::Window* owner);

}  // namespace app
