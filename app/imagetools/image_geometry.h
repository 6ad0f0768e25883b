// Flips, quarter and arbitrary rotations, resizing and the cut-out of the
// current image. Each replaces the current image by the library's result
// (drawing defaults given, view laid out again); a failure leaves it as it
// was. GUI thread only.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int ImageGeometry_CutoutMouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
// 1 when the image was replaced.
int ImageGeometry_RotateClockwise();
int ImageGeometry_RotateCounterClockwise();
int ImageGeometry_RotateArbitrary();  // asks the angle first
int ImageGeometry_RotateByAngle(float degrees);
void ImageGeometry_ResizeImage();  // asks the coefficient first
int ImageGeometry_ResizeBy(float coefficient);
void ImageGeometry_StartCutout();
int ImageGeometry_IsCutoutActive();
void ImageGeometry_DrawCutoutRectangle(ImageBuffer* displayBuffer);
// Cuts the rectangle between two corners (image pixels) out of the current
// image; a region under 5 x 5 pixels does nothing. 1 when replaced.
int ImageGeometry_CutOut(float x1, float y1, float x2, float y2);
int ImageGeometry_FlipTopToBottom();
int ImageGeometry_FlipLeftToRight();

// The values the dialogs start from; kept for the session.
float ImageGeometry_ResizeCoefficient();
float ImageGeometry_RotationAngle();

}  // namespace app
