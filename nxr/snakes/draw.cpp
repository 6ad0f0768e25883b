// Drawing a snake and its region of interest with the drawn image's pen.
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/snakes/snakes_structure.h"

namespace {

using nxr::snakes::SnakesStructure;

// Joins neighbouring points with n - 1 segments and leaves the line open, so four points give
// three segments and a single point draws nothing. The test is written i + 1 < size because size()
// - 1 would wrap around on an empty vector.
void DrawPolyline(ImageBuffer* target, const SnakesStructure& s) {
  nxr::draw::Canvas canvas(target);
  for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
    const NXR_POINT_2Df a = s.points[i], b = s.points[i + 1];
    // The y value is rounded to a grid row first and then turned into a device row, since points
    // are stored in grid rows.
    nxr::DrawLineSegment(
        canvas.dc(), nxr::draw::RoundF(a.x), nxr::draw::DeviceRow(target, nxr::draw::RoundF(a.y)),
        nxr::draw::RoundF(b.x), nxr::draw::DeviceRow(target, nxr::draw::RoundF(b.y)), true);
  }
}

int DrawRoi(ImageBuffer* target, const ROI& r) {
  return nxr::DrawRoiRectangle(target, NXR_POINT_2Di{r.left, r.bottom},
                               NXR_POINT_2Di{r.right, r.top});
}

// The checks of the indirect forms, and the optional copy of the pixels.
int PrepareTarget(ImageBuffer* image, ImageBuffer* target, int copyFirst, SnakesStructure** s) {
  if (const int check = nxr::CheckImages({image, target})) return check;
  // The Structure is looked up on image, so target needs none of its own.
  if (const int status = nxr::snakes::Check(image, s)) return status;
  // Equal sizes keep the copy below within both buffers and let the snake's coordinates fall on
  // the same pixels.
  if (target->width != image->width || target->height != image->height) return NXR_DIFFERENT_IMAGES;
  // Only the value 1 copies. Drawing onto the image itself skips the copy, because memcpy must not
  // be given overlapping memory.
  if (copyFirst == 1 && target != image)
    std::memcpy(target->bits, image->bits,
                static_cast<std::size_t>(nxr::RowStride(image->width)) * image->height);
  return 0;
}

}  // namespace

int NXR_SnakesDraw(ImageBuffer* image) try {
  SnakesStructure* s;
  if (const int status = nxr::snakes::Check(image, &s)) return status;
  if (s->points.empty()) return NXR_SNAKES_NO_POINTS;
  DrawPolyline(image, *s);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesDrawIndirect(ImageBuffer* image, ImageBuffer* target, int copyFirst) try {
  if (const int check = nxr::CheckImages({image, target})) return check;
  SnakesStructure* s;
  if (const int status = nxr::snakes::Check(image, &s)) return status;
  // Tested before PrepareTarget, so a snake without points is refused while the target's pixels
  // are still untouched.
  if (s->points.empty()) return NXR_SNAKES_NO_POINTS;
  if (const int status = PrepareTarget(image, target, copyFirst, &s)) return status;
  DrawPolyline(target, *s);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SnakesDrawROI(ImageBuffer* image) try {
  SnakesStructure* s;
  if (const int status = nxr::snakes::Check(image, &s)) return status;
  return DrawRoi(image, nxr::snakes::EffectiveRoi(image, *s));
} NXR_CATCH_AS_STATUS

int NXR_SnakesDrawROIIndirect(ImageBuffer* image, ImageBuffer* target, int copyFirst) try {
  SnakesStructure* s;
  if (const int status = PrepareTarget(image, target, copyFirst, &s)) return status;
  // The region comes from image but is drawn on target, which PrepareTarget has shown to be the
  // same size.
  return DrawRoi(target, nxr::snakes::EffectiveRoi(image, *s));
} NXR_CATCH_AS_STATUS
