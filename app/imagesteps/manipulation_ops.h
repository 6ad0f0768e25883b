// The image operations of the Image Manipulation step, apart from any
// program state: what the executor applies to the program image, and where
// it writes its text. Kept on their own so that they can be measured.
#pragma once

#include "nxr/types.h"
#include "platform/gdi.h"

namespace app {

// The step's operations, as its record numbers them.
enum ImageManipulationOperation : int {
  kImFlipTopToBottom = 1,
  kImFlipLeftToRight,
  kImRotateClockwise,
  kImRotate180,
  kImRotateCounterClockwise,
  kImInterlaceCorrection,
  kImWriteText,
  kImCutout,
};

// Operations 1-5 on `image`: a flip changes it in place (*turned null), a
// turn gives a new image of its own default settings in *turned, which the
// caller owns (480 x 640 for a 640 x 480 image turned by a quarter, as
// displayed). 0, the image library's status, or 15 for another operation;
// on failure *turned is null and `image` is as it was.
int ImageManipulation_Apply(int operation, ImageBuffer* image, ImageBuffer** turned);

// Where a text of `extent` pixels is written (centred on its baseline) for
// position 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right of an
// image width x height, y counted up from the bottom row; half the text's
// width is rounded toward zero.
NXR_POINT_2Di ImageManipulation_TextPoint(int position, plat::Size extent, int width, int height);

}  // namespace app
