// The CAD overlay on the image and its translation and rotation, as the rest of
// the program calls it. Until it is built no drawing is loaded; each body in
// dxf_overlay.cpp says what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int DXFOverlay_IsTranslationRotationWindowOpen();
void DXFOverlay_OutputButton();
void DXFOverlay_RegisterCadNavigatorClass();
void DXFOverlay_InitAngleConstants();
void DXFOverlay_UnregisterCadNavigatorClass();
// Lays the shown drawing out for the current image (cad_layout.cpp): 0, also
// at once while another preparation runs; 40 no drawing, 23 no current
// image, the mapping's code, or a layout step's 10 or 89.
int DXFOverlay_PrepareDrawing();
// Re-centres the overlay at the current stage position.
void DXFOverlay_AnchorAtStagePosition();
void DXFOverlay_SetAutoAlignRunning(int running);
// 1 while an auto-align of the overlay runs; stage commands wait for it.
int DXFOverlay_IsAutoAlignRunning();
// The next drawing of the overlay outputs its auto pass/fail result.
void DXFOverlay_RequestResultOutput();
// Draws the nominal drawing into the image with the image's pen as the
// default; 0 drawn.
int DXFOverlay_DrawOverlay(ImageBuffer* image);
// 1 while a thread draws the CAD overlay.
int DXFOverlay_IsDrawingBusy();

}  // namespace app
