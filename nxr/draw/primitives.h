// Drawing primitives shared by the drawing exports and the tool families
// that mark their results on images.
#pragma once

#include "nxr/core/image_buffer.h"
#include "nxr/measurement.h"
#include "platform/gdi.h"
#include "platform/gdi_segments.h"

namespace nxr {

// The library-wide drawing-accelerations flag (1: segments drawn once).
int DrawingAccelerations();

// A segment from (x1, y1) to (x2, y2) in device coordinates. The platform
// leaves the end pixel out; with bothEnds and accelerations off the segment
// is drawn back so that both end pixels are set.
void DrawLineSegment(plat::Dc* dc, int x1, int y1, int x2, int y2, bool bothEnds);

// The segments of one drawing call, as DrawLineSegment would draw them one
// by one through a context holding the image's bitmap and pen, gathered and
// drawn in runs straight onto the bitmap: the same pixels in the same order
// without a context, pen object and lock per segment. A long arc or a
// drawing of thousands of lines is mostly this overhead otherwise.
class SegmentRun {
 public:
  explicit SegmentRun(ImageBuffer* image);
  ~SegmentRun() { Flush(); }
  SegmentRun(const SegmentRun&) = delete;
  SegmentRun& operator=(const SegmentRun&) = delete;

  void Add(int x1, int y1, int x2, int y2, bool bothEnds) {
    Put(x1, y1, x2, y2);
    if (bothEnds && backToo_) Put(x2, y2, x1, y1);
  }
  void Flush();

 private:
  void Put(int x1, int y1, int x2, int y2) {
    if (count_ == kPairs) Flush();
    ends_.points[2 * count_] = {x1, y1};
    ends_.points[2 * count_ + 1] = {x2, y2};
    ++count_;
  }

  static constexpr int kPairs = 256;
  plat::Bitmap* bitmap_;
  plat::StrokePen pen_;
  bool backToo_;
  int count_ = 0;
  // Left unset until written: a run is made for every line and arc, and
  // setting its 4 KB each time cost more than drawing a short line.
  union Ends {
    Ends() {}
    plat::Point points[2 * kPairs];
  } ends_;
};

// The closed outline of the rectangle with corners in memory rows, each side
// drawn once with the image's pen. Status 1, 20 or 0.
int DrawRoiRectangle(ImageBuffer* image, NXR_POINT_2Di corner, NXR_POINT_2Di opposite);

// The part of the line inside the ROI (memory rows), joined step by step
// with both ends.
void DrawLineClippedToRoi(plat::Dc* dc, const ImageBuffer* image, NormalFormLine line,
                          const ROI& roi);

// Polygon of trunc(2 pi r) + 1 segments around (cx, cy) in device
// coordinates; a pen style other than 0 lays the segments in dashes.
void DrawCircleOutline(plat::Dc* dc, float cx, float cy, float r, int penStyle);

// Plus marker of the image's marker size at a pixel given in memory rows.
int DrawPlusMarkerAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel);

// A long stroke along the angle (radians) and a short one across it, at a
// pixel given in memory rows.
int DrawRotatedCrossMarker(ImageBuffer* image, NXR_POINT_2Di pixel, float angle);

}  // namespace nxr
