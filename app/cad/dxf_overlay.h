// The CAD overlay on the image and its translation and rotation, as the rest of
// the program calls it. Until it is built no drawing is loaded; each body in
// dxf_overlay.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int DXFOverlay_IsTranslationRotationWindowOpen();
void DXFOverlay_OutputButton();
void DXFOverlay_RegisterCadNavigatorClass();
void DXFOverlay_InitAngleConstants();
void DXFOverlay_UnregisterCadNavigatorClass();

}  // namespace app
