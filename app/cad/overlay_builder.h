// The overlay builder, as the live image overlay calls it. Until it is
// built no builder overlay exists; each body in overlay_builder.cpp says
// what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// The builder's dialog; 1 when it ended with OK.
int OverlayBuilder_Run(plat::Instance instance, plat::Window* owner);
// The builder overlay, a full-size image whose magenta pixels draw nothing;
// null when there is none.
ImageBuffer* OverlayBuilder_GetOverlay();

}  // namespace app
