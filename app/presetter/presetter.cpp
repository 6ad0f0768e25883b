// Placeholder bodies: the parts of the tool presetter not built yet (the
// toolset record and the Check Toolset window, the tool shape, the tool
// check and its debug images, the views).
#include "presetter/presetter.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void QNPS_ShowNewToolsetDialog() {}  // placeholder: does nothing
int QNPS_IsCheckToolsetWindowOpen() { return 0; }  // placeholder: not open
int QNPS_IsToolCheckInProgress() { return 0; }  // placeholder: no tool is being checked
void QNPS_RegisterMemoryAllocationNotificationClass() {}  // placeholder: does nothing
void QNPS_RegisterCalculationsNotificationClass() {}  // placeholder: does nothing
void QNPS_RegisterEccentricityViewClass() {}  // placeholder: does nothing
void QNPS_RegisterUnfoldedViewClass() {}  // placeholder: does nothing
void QNPS_UnregisterWindowClasses() {}  // placeholder: does nothing
void QNPS_DrawMaterial(ImageBuffer*) {}  // placeholder: no tool shape is defined, draws nothing
int QNPS_IsToolShapeDefined() { return 0; }  // placeholder: no tool shape is defined
void QNPS_ClearToolsetRecord() {}  // placeholder: there is no toolset record yet
void QNPS_FillCheckToolsetWindow() {}  // placeholder: the window never opens, nothing to fill
void QNPS_RescaleToolShapeDrawing() {}  // placeholder: no tool shape is drawn
void QNPS_FreeShapePointList() {}  // placeholder: no shape points are held
void QNPS_DestroyShapePointVector() {}  // placeholder: no shape points are held
void QNPS_EnableDebugImages() {}  // placeholder: there is no tool check to take debug images
void QNPS_RepaintEccentricityView() {}  // placeholder: the view never opens
void QNPS_RepaintUnfoldedView() {}  // placeholder: the view never opens

}  // namespace app
