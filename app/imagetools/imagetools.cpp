// Neutral behaviour of the image inspection tools while it is not built.
#include "imagetools/imagetools.h"

namespace app {

// A mouse hook that returns 0 has not used the message, so normal handling continues as if no tool
// were open.
int PixelViewer_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
// Commands bound to the empty functions can still be called; they just have no effect.
void PixelViewer_Toggle() {}
void PixelViewer_Close() {}
int Magnifier_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void Magnifier_Start(plat::Window*) {}
int HorizontalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int VerticalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void HorizontalProfile_Toggle() {}
void VerticalProfile_Toggle() {}
void ImagePrint_PrintCurrentImage() {}
int ImageGeometry_CutoutMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void ImageGeometry_RotateClockwise() {}
void ImageGeometry_RotateCounterClockwise() {}
void ImageGeometry_RotateArbitrary() {}
void ImageGeometry_ResizeImage() {}
void ImageGeometry_StartCutout() {}
// 0 is the success status for flips, so a caller that tests for non-zero, as Flip does, shows no
// error message.
int ImageGeometry_FlipTopToBottom() { return 0; }
int ImageGeometry_FlipLeftToRight() { return 0; }

}  // namespace app
