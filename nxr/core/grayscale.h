// The grayscale plane every tool family computes before it analyses.
#pragma once

#include "nxr/types.h"

namespace nxr {

// Writes the selector's value of each pixel of roi into plane[x + y * width]
// (y a memory row). The region is clipped to the image. Status 0, 1, 20
// (null image or region), 25 (null plane) or 40 (selector outside 0..7).
int ConvertRoiToGrayscalePlane(ImageBuffer* image, int selector, float* plane, const ROI* roi);

// The same values for the whole memory row y of an image already checked,
// into out[0 .. width - 1] and, unless it is null, copy[0 .. width - 1],
// which where the processor allows is written past the cache (for a plane
// the caller reads later); the selector must be in 0..7. After the last
// row with a copy, FinishStreamedRows makes the copies visible to every
// thread (one fence, rather than one per row).
void ConvertRowToGrayscale(const ImageBuffer& image, int selector, int y, float* out,
                           float* copy = nullptr);
void FinishStreamedRows();

// Hue (0..1), lightness and saturation (0..1) of channel values 0..255.
void ComputeHls(float r, float g, float b, float* hue, float* lightness, float* saturation);

}  // namespace nxr
