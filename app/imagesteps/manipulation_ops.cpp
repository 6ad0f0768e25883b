/*
 * Flips an image in place or builds a turned copy, and works out where a text goes. The operation
 * number selects the library call; a half turn is made here from a copy. A new image is handed to
 * the caller after both pointer and status are checked, and nothing is kept between calls.
 */
#include "imagesteps/manipulation_ops.h"

#include "nxr/image.h"
#include "nxr/transforms.h"

namespace app {
namespace {

// The half turn as two mirrorings of a copy: each pass walks memory in
// order, where two quarter turns would walk columns twice.
ImageBuffer* HalfTurn(ImageBuffer* image, int* status) {
  int st = 0;
  const int w = NXR_GetImageWidth(image, &st);
  const int h = st == 0 ? NXR_GetImageHeight(image, &st) : 0;
  if (st != 0) {
    *status = st;
    return nullptr;
  }
  ImageBuffer* turned = NXR_CreateImageBuffer(w, h, &st);
  if (turned == nullptr || st != 0) {
    if (turned != nullptr) NXR_DestroyImageBuffer(turned);
    *status = st != 0 ? st : 5;
    return nullptr;
  }
  // Each step runs after a status of 0, so the first failure is the one reported.
  if ((st = NXR_CopyImage(turned, image)) == 0 && (st = NXR_FlipImageTopToBottom(turned)) == 0)
    st = NXR_FlipImageLeftToRight(turned);
  if (st != 0) {
    NXR_DestroyImageBuffer(turned);
    *status = st;
    return nullptr;
  }
  *status = 0;
  return turned;
}

}  // namespace

int ImageManipulation_Apply(int operation, ImageBuffer* image, ImageBuffer** turned) {
  *turned = nullptr;
  int status = 0;
  ImageBuffer* made = nullptr;
  switch (operation) {
    case kImFlipTopToBottom: return NXR_FlipImageTopToBottom(image);
    case kImFlipLeftToRight: return NXR_FlipImageLeftToRight(image);
    case kImRotateClockwise: made = NXR_RotateImageClockwise(image, &status); break;
    case kImRotate180: made = HalfTurn(image, &status); break;
    case kImRotateCounterClockwise: made = NXR_RotateImageCounterClockwise(image, &status); break;
    default: return 15;
  }
  // A null image with status 0 also counts as failure and gives 5.
  if (made == nullptr || status != 0) {
    if (made != nullptr) NXR_DestroyImageBuffer(made);
    return status != 0 ? status : 5;
  }
  *turned = made;
  return 0;
}

NXR_POINT_2Di ImageManipulation_TextPoint(int position, plat::Size extent, int width, int height) {
  const int half = extent.cx / 2;
  const bool right = position == 1 || position == 3;
  const bool top = position == 0 || position == 1;
  // For 640 x 480 and a text of 101 x 16, x is 50 or 589 and the top y is 463.
  return {right ? width - half - 1 : half, top ? height - extent.cy - 1 : 0};
}

}  // namespace app
