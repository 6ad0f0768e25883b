// Placeholder bodies: the live image overlay, until it is built.
#include "cad/live_image_overlay.h"

namespace app {

void LiveImageOverlay_ShowDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void LiveImageOverlay_InitDefaults() {}  // placeholder: does nothing
void LiveImageOverlay_FreeImages() {}  // placeholder: does nothing

void LiveImageOverlay_SetCadDrawingShown(int) {}  // placeholder: does nothing
void LiveImageOverlay_DrawOverlays(ImageBuffer*) {}  // placeholder: no overlay is loaded, draws nothing

}  // namespace app
