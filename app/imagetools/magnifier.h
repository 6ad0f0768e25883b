// The magnifier: an enlarged inset of the region around the mouse, pasted
// into the shown image by the display hub while the mouse moves, until the
// next key, click, command or window change. GUI thread only.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int Magnifier_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
void Magnifier_Start(plat::Window* mainWindow);
int Magnifier_IsActive();

// The inset and its source, in image pixels (corners lower-left, y up).
struct MagnifierGeometry {
  int dW = 0, dH = 0, sW = 0, sH = 0;
  int px = 0, py = 0, sx = 0, sy = 0;
};
MagnifierGeometry Magnifier_Geometry();
// Places the inset and its source for a mouse position in image pixels.
void Magnifier_PlaceAt(float mx, float my);

}  // namespace app
