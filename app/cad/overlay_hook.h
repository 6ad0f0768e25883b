// The CAD overlay drawn into an image through one entry that the display
// hub (while the entity setup is open) and the live image overlay share.
#pragma once

struct ImageBuffer;

namespace app {

// Draws the CAD overlay into the image (`DXFOverlay_DrawOverlay`) and
// returns its result.
int DXFOverlay_DrawOverlayHook(ImageBuffer* image);

}  // namespace app
