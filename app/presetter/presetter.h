// The tool presetter, as the rest of the program calls it. Until it is
// built the presetter is not present; each body in presetter.cpp says what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void QNPS_ShowMachineManagerDialog();
void QNPS_ShowNewToolsetDialog();
int QNPS_IsCheckToolsetWindowOpen();
// 1 from the start to the end of a tool check.
int QNPS_IsToolCheckInProgress();
int QNPS_Startup();
void QNPS_EnableMenuItems();
void QNPS_Shutdown();
void QNPS_RegisterMemoryAllocationNotificationClass();
void QNPS_RegisterCalculationsNotificationClass();
void QNPS_RegisterEccentricityViewClass();
void QNPS_RegisterUnfoldedViewClass();
void QNPS_UnregisterWindowClasses();
// The current tool's material band, drawn over the CAD overlay when that
// display is on and a tool shape is defined.
void QNPS_DrawMaterial(ImageBuffer* image);
// 1 once a tool shape is the presetter's CAD drawing.
int QNPS_IsToolShapeDefined();

}  // namespace app
