// Placeholder bodies: the CAD overlay on the image and its translation and
// rotation, until it is built.
#include "cad/dxf_overlay.h"

namespace app {

int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int DXFOverlay_IsTranslationRotationWindowOpen() { return 0; }  // placeholder: not open
void DXFOverlay_OutputButton() {}  // placeholder: does nothing
void DXFOverlay_RegisterCadNavigatorClass() {}  // placeholder: does nothing
void DXFOverlay_InitAngleConstants() {}  // placeholder: does nothing
void DXFOverlay_UnregisterCadNavigatorClass() {}  // placeholder: does nothing

void DXFOverlay_PrepareDrawing() {}  // placeholder: does nothing
void DXFOverlay_AnchorAtStagePosition() {}  // placeholder: does nothing
void DXFOverlay_SetAutoAlignRunning(int) {}  // placeholder: does nothing
int DXFOverlay_IsAutoAlignRunning() { return 0; }  // placeholder: no auto-align runs
void DXFOverlay_RequestResultOutput() {}  // placeholder: no drawing is loaded, nothing to output
int DXFOverlay_DrawOverlay(ImageBuffer*) { return 40; }  // placeholder: no drawing is loaded, draws nothing
int DXFOverlay_IsDrawingBusy() { return 0; }  // placeholder: no drawing runs

void DXFOverlay_StorePlacement(int, int) {}  // placeholder: no preset keeps a placement
void DXFOverlay_StoreStageOffset(int, int) {}  // placeholder: no preset keeps a stage offset
int DXFOverlay_IsCadNavigatorEnabled() { return 0; }  // placeholder: the navigator is off
void DXFOverlay_SetCadNavigatorEnabled(int) {}  // placeholder: the navigator stays off and closed

}  // namespace app
