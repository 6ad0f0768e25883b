// Regions of interest and lines bounded by them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"

namespace {

using nxr::draw::Canvas;
using nxr::CheckImage;

// Checks the pair of an indirect drawing and copies the source's pixels
// into the destination when asked to.
int PrepareIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFirst) {
  if (const int status = CheckImage(source)) return status;
  if (!destination) return NXR_NULL_IMAGE;
  if (source->width != destination->width || source->height != destination->height)
    return NXR_DIFFERENT_IMAGES;
  if (copyFirst == 1 && source->bits && destination->bits && source != destination)
    std::memcpy(destination->bits, source->bits,
                static_cast<std::size_t>(plat::BitmapStride(source->width, 24)) *
                    static_cast<std::size_t>(source->height));
  return NXR_OK;
}

// The line's offset along the axis it is solved for, guarded against a
// vanishing divisor.
float Intercept(float distance, float divisor) {
  if (std::fabs(divisor) < 1e-10f) return distance / (divisor >= 0.0f ? 1e-10f : -1e-10f);
  return distance / divisor;
}

}  // namespace

namespace nxr {

void DrawLineClippedToRoi(plat::Dc* dc, const ImageBuffer* image, NormalFormLine line,
                          const ROI& unclipped) {
  // Only the image's pixels can be drawn, so the walk never leaves the image
  // grown by one pixel: the points just outside keep joining the first and
  // last pixels inside as before, and a ROI of any size costs at most a
  // walk across the image.
  const ROI roi{std::max(unclipped.left, -1), std::min(unclipped.top, image->height),
                std::min(unclipped.right, image->width), std::max(unclipped.bottom, -1)};
  const float t = std::tan(line.angle);
  bool started = false;
  int px = 0, py = 0;
  const auto visit = [&](int x, int memoryRow) {
    const int y = draw::DeviceRow(image, memoryRow);
    if (started) DrawLineSegment(dc, px, py, x, y, true);
    started = true;
    px = x;
    py = y;
  };
  if (std::fabs(t) < 1.0f) {
    const float k = Intercept(line.distance, std::cos(line.angle));
    for (long long y = roi.bottom; y <= roi.top; ++y) {
      const int x = draw::RoundF(static_cast<float>(y) * -t + k);
      if (x >= roi.left && x <= roi.right) visit(x, static_cast<int>(y));
    }
  } else {
    const float k = Intercept(line.distance, std::sin(line.angle));
    const float m = -1.0f / t;
    for (long long x = roi.left; x <= roi.right; ++x) {
      const int y = draw::RoundF(static_cast<float>(x) * m + k);
      if (y >= roi.bottom && y <= roi.top) visit(static_cast<int>(x), y);
    }
  }
}

}  // namespace nxr

NXR_API int NXR_DrawROI(ImageBuffer* image, const ROI* roi) try {
  if (const int status = CheckImage(image)) return status;
  if (!roi) return NXR_NULL_DATA;
  return nxr::DrawRoiRectangle(image, {roi->left, roi->bottom}, {roi->right, roi->top});
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFirst,
                                const ROI* roi) try {
  if (const int status = PrepareIndirect(source, destination, copyFirst)) return status;
  return NXR_DrawROI(destination, roi);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawLineBoundedByROI(ImageBuffer* image, NormalFormLine line, const ROI* roi) try {
  if (const int status = CheckImage(image)) return status;
  if (!roi) return NXR_NULL_DATA;
  Canvas canvas(image);
  nxr::DrawLineClippedToRoi(canvas.dc(), image, line, *roi);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawLineBoundedByROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                             NormalFormLine line, int copyFirst,
                                             const ROI* roi) try {
  if (const int status = PrepareIndirect(source, destination, copyFirst)) return status;
  return NXR_DrawLineBoundedByROI(destination, line, roi);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetExtremePointsOfLineBoundedByROI(ImageBuffer*, NormalFormLine line, const ROI* roi,
                                                   NXR_POINT_2Df* first, NXR_POINT_2Df* last,
                                                   int* found) try {
  if (!roi || !first || !last || !found) return NXR_OK;
  *found = 0;
  *first = {0.0f, 0.0f};
  *last = {0.0f, 0.0f};
  const auto inside = [&](float x, float y) {
    return x >= static_cast<float>(roi->left) && x <= static_cast<float>(roi->right) &&
           y >= static_cast<float>(roi->bottom) && y <= static_cast<float>(roi->top);
  };
  const auto visit = [&](float x, float y) {
    if (!inside(x, y)) return;
    if (!*found) *first = {x, y};
    *found = 1;
    *last = {x, y};
  };
  const float t = std::tan(line.angle);
  // Whole steps counted in ints: a float counter would stall on long ranges.
  if (std::fabs(t) < 1.0f) {
    const float k = Intercept(line.distance, std::cos(line.angle));
    for (long long y = roi->bottom; y <= roi->top; ++y) {
      const float fy = static_cast<float>(y);
      visit(fy * -t + k, fy);
    }
  } else {
    const float k = Intercept(line.distance, std::sin(line.angle));
    const float m = -1.0f / t;
    for (long long x = roi->left; x <= roi->right; ++x) {
      const float fx = static_cast<float>(x);
      visit(fx, fx * m + k);
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
