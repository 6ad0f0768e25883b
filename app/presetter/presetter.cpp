// Placeholder bodies: the parts of the tool presetter not built yet (the
// tool shape, the Check Toolset settings, the tool check and its debug
// images, the views).
#include "presetter/presetter.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int QNPS_IsToolCheckInProgress() { return 0; }  // placeholder: no tool is being checked
void QNPS_RegisterEccentricityViewClass() {}  // placeholder: does nothing
void QNPS_RegisterUnfoldedViewClass() {}  // placeholder: does nothing
void QNPS_UnregisterEccentricityViewClass() {}  // placeholder: nothing was registered
void QNPS_UnregisterUnfoldedViewClass() {}  // placeholder: nothing was registered
void QNPS_DrawMaterial(ImageBuffer*) {}  // placeholder: no tool shape is defined, draws nothing
int QNPS_IsToolShapeDefined() { return 0; }  // placeholder: no tool shape is defined
int QNPS_IsToolShapeChangeable() { return 1; }  // placeholder: no tool was checked, the shape may change
void QNPS_SetToolShapeDefined(int) {}  // placeholder: no tool shape is held, it stays undefined
void QNPS_OpenGetToolShapeWindow(plat::Window*) {}  // placeholder: the window does not open
int QNPS_IsGetToolShapeWindowOpen() { return 0; }  // placeholder: the window never opens
void QNPS_ShowCheckToolsetSettingsDialog(plat::Window*) {}  // placeholder: the dialog does not open
void QNPS_CheckTool(plat::Window*, int) {}  // placeholder: nothing is scanned (unreachable without a tool shape)
void QNPS_ShowEccentricityView(plat::Window*) {}  // placeholder: the view does not open
void QNPS_ShowUnfoldedView(plat::Window*) {}  // placeholder: the view does not open
void QNPS_RefreshEccentricityView() {}  // placeholder: the view never opens
void QNPS_RefreshUnfoldedView() {}  // placeholder: the view never opens
void QNPS_CloseEccentricityView() {}  // placeholder: the view never opens
void QNPS_CloseUnfoldedView() {}  // placeholder: the view never opens
void QNPS_RescaleToolShapeDrawing() {}  // placeholder: no tool shape is drawn
void QNPS_FreeShapePointList() {}  // placeholder: no shape points are held
void QNPS_DestroyShapePointVector() {}  // placeholder: no shape points are held
void QNPS_EnableDebugImages() {}  // placeholder: there is no tool check to take debug images
void QNPS_RepaintEccentricityView() {}  // placeholder: the view never opens
void QNPS_RepaintUnfoldedView() {}  // placeholder: the view never opens

}  // namespace app
