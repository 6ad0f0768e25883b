// Placeholder bodies: flips, rotations, resizing and the cutout of the current
// image, until it is built.
#include "imagetools/image_geometry.h"

namespace app {

int ImageGeometry_CutoutMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void ImageGeometry_RotateClockwise() {}  // placeholder: does nothing
void ImageGeometry_RotateCounterClockwise() {}  // placeholder: does nothing
void ImageGeometry_RotateArbitrary() {}  // placeholder: does nothing
void ImageGeometry_ResizeImage() {}  // placeholder: does nothing
void ImageGeometry_StartCutout() {}  // placeholder: does nothing
int ImageGeometry_FlipTopToBottom() { return 0; }  // placeholder: succeeds, nothing to change
int ImageGeometry_FlipLeftToRight() { return 0; }  // placeholder: succeeds, nothing to change

}  // namespace app
