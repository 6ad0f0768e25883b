// Placeholder bodies: the overlay builder, until it is built.
#include "cad/overlay_builder.h"

namespace app {

int OverlayBuilder_Run(plat::Instance, plat::Window*) { return 0; }  // placeholder: does not open, ends as Cancel
ImageBuffer* OverlayBuilder_GetOverlay() { return nullptr; }  // placeholder: no builder overlay exists

}  // namespace app
