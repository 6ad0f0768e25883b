// Rows as the caller counts them and grid rows as the bitmap and every tool
// structure keep them (row 0 at the bottom). With the image's
// coordinate-system flag at 1 the caller counts from the top; the
// conversion is its own inverse, so one helper serves both directions.
#pragma once

#include "nxr/core/image_buffer.h"

namespace nxr {

inline int GridRow(const ImageBuffer* image, int y) {
  return image->coordinateSystemFlag == 1 ? image->height - 1 - y : y;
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
