// Laying one image over another, and repairing interlaced frames whose two
// fields are shifted against each other. Rows are internal rows (row 0 is
// the picture's bottom row); even rows are 0, 2, 4 ... from the bottom.
#pragma once

#include "nxr/types.h"

enum NxrOverlayStatus : int {
  NXR_OVERLAY_BAD_WEIGHT = 14,
};

// mode 1 blends (overlay x (1 - weight) + image x weight), mode 0 writes the
// absolute difference. An overlay pixel with any channel equal to the
// transparent colour's is skipped. 20, 15 bad mode, 14 weight outside 0..1.
NXR_API int NXR_ImageOverlay(ImageBuffer* image, ImageBuffer* overlay, int mode,
                             RgbColor transparent, NXR_POINT_2Di offset, float weight);
// The same blend or difference, skipping only the overlay pixels equal to
// the key colour in all three channels (the fill of a rotated picture's
// corners), so that white, black and pure colours of the overlay show.
NXR_API int NXR_ImageOverlayKeyed(ImageBuffer* image, ImageBuffer* overlay, int mode, RgbColor key,
                                  NXR_POINT_2Di offset, float weight);
// A new (w + |offset|) x h image, filled with fill, the shifted field moved
// right by |offset| (even rows for offset >= 0, odd rows otherwise).
NXR_API ImageBuffer* NXR_InterlaceOffsetCorrection(ImageBuffer* image, int offset, RgbColor fill,
                                                   int* status);
// The same field shifted right within the image; 15 when |offset| >= width.
NXR_API int NXR_InterlaceOffsetCorrectionInPlace(ImageBuffer* image, int offset);
// Even rows replaced by the odd row above them (the last by the one below).
NXR_API int NXR_InterlaceOffsetCorrectionByLineDuplication(ImageBuffer* image);
// Even rows rebuilt from the odd rows around them: method 2 the mean of the
// two, method 1 weighing the diagonal neighbours too. 15 for other methods.
NXR_API int NXR_InterlaceOffsetCorrectionByInterpolation(ImageBuffer* image, int method);
