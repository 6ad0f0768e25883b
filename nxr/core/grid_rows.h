// Rows as the caller counts them and grid rows as the bitmap and every tool
// structure keep them (row 0 at the bottom). With the image's
// coordinate-system flag at 1 the caller counts from the top; the
// conversion is its own inverse, so one helper serves both directions.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "nxr/core/image_buffer.h"

namespace nxr {

// Computed in 64 bits: a row near INT_MIN flips past INT_MAX, and is then
// held at INT_MAX (far outside any image either way).
inline int GridRow(const ImageBuffer* image, int y) {
  if (image->coordinateSystemFlag != 1) return y;
  const std::int64_t flipped = std::int64_t{image->height} - 1 - y;
  return static_cast<int>(std::clamp<std::int64_t>(flipped, INT_MIN, INT_MAX));
}
inline float GridRow(const ImageBuffer* image, float y) {
  return image->coordinateSystemFlag == 1 ? static_cast<float>(image->height - 1) - y : y;
}

// An ROI's top and bottom converted the same way; left and right stay.
inline ROI FlipRoiRows(const ImageBuffer* image, ROI roi) {
  roi.top = GridRow(image, roi.top);
  roi.bottom = GridRow(image, roi.bottom);
  return roi;
}

}  // namespace nxr
