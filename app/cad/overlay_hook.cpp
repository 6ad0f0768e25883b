// The shared entry of the CAD overlay drawing.
#include "cad/overlay_hook.h"

#include "cad/dxf_overlay.h"

namespace app {

int DXFOverlay_DrawOverlayHook(ImageBuffer* image) { return DXFOverlay_DrawOverlay(image); }

}  // namespace app
