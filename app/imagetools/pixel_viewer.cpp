// Placeholder bodies: the pixel viewer, until it is built.
#include "imagetools/pixel_viewer.h"

namespace app {

int PixelViewer_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void PixelViewer_Toggle() {}  // placeholder: does nothing
void PixelViewer_Close() {}  // placeholder: does nothing

}  // namespace app
