// Drawing primitives shared by the drawing exports and the tool families
// that mark their results on images.
#pragma once

#include "nxr/core/image_buffer.h"
#include "nxr/measurement.h"
#include "platform/gdi.h"

namespace nxr {

// The library-wide drawing-accelerations flag (1: segments drawn once).
int DrawingAccelerations();

// A segment from (x1, y1) to (x2, y2) in device coordinates. The platform
// leaves the end pixel out; with bothEnds and accelerations off the segment
// is drawn back so that both end pixels are set.
void DrawLineSegment(plat::Dc* dc, int x1, int y1, int x2, int y2, bool bothEnds);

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
