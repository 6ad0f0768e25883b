// The pixel viewer: a small tool window showing one pixel of the current
// image (position, red, green, blue, luminance, intensity, hue, lightness,
// saturation and a swatch), following the mouse over the image while open.
// GUI thread only.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int PixelViewer_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
void PixelViewer_Toggle();
void PixelViewer_Close();
bool PixelViewer_IsOpen();
plat::Window* PixelViewer_Window();
// Shows the pixel at (x, y) of the current image (rounded down).
void PixelViewer_ShowPixel(float x, float y);

}  // namespace app
