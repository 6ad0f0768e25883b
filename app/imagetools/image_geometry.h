// Flips, rotations, resizing and the cutout of the current image, as the rest
// of the program calls it. Until it is built nothing is changed; each body in
// image_geometry.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int ImageGeometry_CutoutMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void ImageGeometry_RotateClockwise();
void ImageGeometry_RotateCounterClockwise();
void ImageGeometry_RotateArbitrary();
void ImageGeometry_ResizeImage();
void ImageGeometry_StartCutout();
int ImageGeometry_FlipTopToBottom();
int ImageGeometry_FlipLeftToRight();

}  // namespace app
