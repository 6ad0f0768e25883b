// The live image overlay, as the rest of the program calls it. Until it is
// built no overlay image is loaded; each body in live_image_overlay.cpp says
// what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

void LiveImageOverlay_ShowDialog(plat::Instance, plat::Window*);
void LiveImageOverlay_InitDefaults();
void LiveImageOverlay_FreeImages();
// The flag that a CAD drawing is the overlay shown.
void LiveImageOverlay_SetCadDrawingShown(int shown);
// Draws the overlays the operator chose for the live image into `image`.
void LiveImageOverlay_DrawOverlays(ImageBuffer* image);

}  // namespace app
