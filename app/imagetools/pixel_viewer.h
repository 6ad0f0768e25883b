// The pixel viewer, as the rest of the program calls it. Until it is
// built the viewer is closed; each body in pixel_viewer.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int PixelViewer_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void PixelViewer_Toggle();
void PixelViewer_Close();

}  // namespace app
