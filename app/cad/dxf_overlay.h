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
// Lays the nominal drawing out for drawing (text boxes, extents for the fit mode).
void DXFOverlay_PrepareDrawing();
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

// The Overlay Toolbox's presets: the live placement into the crosshair's or
// the second slot (kinds 1; 2 and 23) or into a button (kind 22), and the
// stage-follow offset into a button (kind 22).
void DXFOverlay_StorePlacement(int kind, int button);
void DXFOverlay_StoreStageOffset(int kind, int button);
// The CAD Navigator: whether the user enabled it; enabling opens its
// window while live video runs, disabling closes it.
int DXFOverlay_IsCadNavigatorEnabled();
void DXFOverlay_SetCadNavigatorEnabled(int on);

}  // namespace app
