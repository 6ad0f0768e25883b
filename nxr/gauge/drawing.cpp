// The measurement family's drawings: circles, lines in normal form, point
// markers, the ROI, trace edges, line widths and the profiling guide lines,
// each also drawn from one image's Structure into another image.
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/structure.h"

namespace {

using nxr::draw::Canvas;
using nxr::draw::DeviceRow;
using nxr::gauge::MeasurementStructure;

// The ROI a drawing uses: the effective ROI of the Structure, or the whole
// image for the drawings that may run without one.
ROI DrawingRoi(const ImageBuffer* image) {
  // The callers check the image before this runs, because the fallback reads its width and height.
  const MeasurementStructure* s = nxr::gauge::FindMeasurement(image);
  // Both bounds are inclusive: for a 640 by 480 image without a Structure the fallback reaches
  // column 639 and row 479.
  return s ? nxr::gauge::EffectiveRoi(image, *s) : ROI{0, image->height - 1, image->width - 1, 0};
}

// Checks of the drawings that need a Structure: 1, 20, 60.
int CheckStructure(const ImageBuffer* image) {
  // The Structure found here is dropped, only the status matters; DrawingRoi looks it up again.
  MeasurementStructure* s = nullptr;
  return nxr::gauge::CheckMeasurement(image, &s);
}

// Checks of an Indirect drawing, then the copy of the pixels when asked for.
int PrepareIndirect(ImageBuffer* source, ImageBuffer* destination, int copyPixels) {
  // All the checks come before the copy, so a call they refuse leaves the destination's pixels as
  // they were.
  if (const int check = nxr::CheckImages({source, destination})) return check;
  // Only the source needs a Structure; the destination is never asked for one.
  if (!nxr::gauge::FindMeasurement(source)) return NXR_NO_MEASUREMENT;
  // Equal sizes let the source's ROI be used unchanged in the destination, and let one byte count
  // serve both bitmaps in the copy below.
  if (source->width != destination->width || source->height != destination->height)
    return NXR_DIFFERENT_IMAGES;
  // Only the value 1 copies; any other draws over what the destination already holds. When both
  // are the same image the copy is skipped, since memcpy must not be given overlapping memory, and
  // the drawing then lands in the source itself.
  if (copyPixels == 1 && source != destination && source->bits && destination->bits)
    std::memcpy(destination->bits, source->bits,
                static_cast<std::size_t>(nxr::RowStride(source->width)) * source->height);
  return NXR_OK;
}

// Segments between memory-row points, both ends set.
void Segment(Canvas& canvas, const ImageBuffer* image, int x1, int row1, int x2, int row2) {
  nxr::DrawLineSegment(canvas.dc(), x1, DeviceRow(image, row1), x2, DeviceRow(image, row2), true);
}

// The values are memory rows, and Segment converts them to device rows. The ROI gives only the
// left and right ends: a row above or below it is not tested here. Nothing is drawn for a count of
// 0.
int HorizontalRows(ImageBuffer* image, const ROI& roi, const float* rows, int count) {
  if (const int check = nxr::CheckImage(image)) return check;
  Canvas canvas(image);
  for (int k = 0; k < count; ++k) {
    const int row = nxr::draw::Trunc(rows[k]);
    Segment(canvas, image, roi.left, row, roi.right, row);
  }
  return NXR_OK;
}

// The counterpart of HorizontalRows: the ROI gives the bottom and top ends, and a column to the
// left or right of it is not tested here.
int VerticalColumns(ImageBuffer* image, const ROI& roi, const float* columns, int count) {
  if (const int check = nxr::CheckImage(image)) return check;
  Canvas canvas(image);
  for (int k = 0; k < count; ++k) {
    const int column = nxr::draw::Trunc(columns[k]);
    Segment(canvas, image, column, roi.bottom, column, roi.top);
  }
  return NXR_OK;
}

// Unlike the two helpers above, this one does not check the image, so callers must have done so
// before the canvas is made. It reads count entries from lines, and a single line is passed as its
// address with a count of 1.
int Lines(ImageBuffer* image, const ROI& roi, const NormalFormLine* lines, int count) {
  Canvas canvas(image);
  for (int k = 0; k < count; ++k) nxr::DrawLineClippedToRoi(canvas.dc(), image, lines[k], roi);
  return NXR_OK;
}

}  // namespace

// The try block is the function's whole body, so an exception from the canvas or a drawing call
// ends in the handlers of NXR_CATCH_AS_STATUS.
int NXR_MeasurementDrawCircle(ImageBuffer* image, const CircleRecord* circle) try {
  if (int st = nxr::CheckImage(image)) return st;
  if (!circle) return NXR_NULL_IMAGE;
  Canvas canvas(image);
  // The circle's y counts in the opposite direction to the canvas rows, so it is mirrored: with a
  // height of 480, a centerY of 100 is drawn at 379 and a centerY of 0 at 479. The fraction of the
  // centre is kept.
  nxr::DrawCircleOutline(canvas.dc(), circle->centerX,
                         static_cast<float>(image->height - 1) - circle->centerY, circle->radius,
                         image->settings.line.penStyle);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawLineAcrossEntireImage(ImageBuffer* image, NormalFormLine line) try {
  if (int st = nxr::CheckImage(image)) return st;
  // The bounds are the whole image even when it has a Structure, whose ROI is not consulted.
  return Lines(image, ROI{0, image->height - 1, image->width - 1, 0}, &line, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawLineBoundedByROI(ImageBuffer* image, NormalFormLine line) try {
  // Without this check DrawingRoi would quietly fall back to the whole image and the line would
  // not be bounded by any ROI.
  if (int st = CheckStructure(image)) return st;
  return Lines(image, DrawingRoi(image), &line, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawLineBoundedByROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                NormalFormLine line, int copyPixels) try {
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  // The bounds come from the source and the pixels change in the destination; the other Indirect
  // drawings follow the same pattern.
  return Lines(destination, DrawingRoi(source), &line, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawPointMarker(ImageBuffer* image, NXR_POINT_2Df point) try {
  if (int st = nxr::CheckImage(image)) return st;
  const int y = nxr::draw::Trunc(point.y);
  // The point's y passes through GridRow, while the width drawings hand their rows on as memory
  // rows without it.
  return nxr::DrawPlusMarkerAtPixel(image, {nxr::draw::Trunc(point.x), nxr::GridRow(image, y)});
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawROI(ImageBuffer* image) try {
  if (int st = CheckStructure(image)) return st;
  const ROI roi = DrawingRoi(image);
  // Two opposite corners describe the rectangle, left with bottom and right with top.
  nxr::DrawRoiRectangle(image, {roi.left, roi.bottom}, {roi.right, roi.top});
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                   int copyPixels) try {
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  const ROI roi = DrawingRoi(source);
  nxr::DrawRoiRectangle(destination, {roi.left, roi.bottom}, {roi.right, roi.top});
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawTrace(ImageBuffer* image, const NormalFormLine* edges) try {
  if (int st = CheckStructure(image)) return st;
  // A null pointer is caught, but a shorter array is not: edges must hold two lines, as the count
  // of 2 below reads both.
  if (!edges) return NXR_NULL_IMAGE;
  return Lines(image, DrawingRoi(image), edges, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawTraceIndirect(ImageBuffer* source, ImageBuffer* destination,
                                     const NormalFormLine* edges, int copyPixels) try {
  // Without edges nothing is drawn, and nothing is copied either.
  if (int st = PrepareIndirect(source, destination, edges ? copyPixels : 0)) return st;
  // This comes after the checks, so a bad image, a missing Structure or a size mismatch is
  // reported ahead of missing edges.
  if (!edges) return NXR_NULL_IMAGE;
  return Lines(destination, DrawingRoi(source), edges, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawWidthOfHorizontalLine(ImageBuffer* image, float firstEdge,
                                             float secondEdge) try {
  // Only the image is checked, so an image without a Structure is accepted and its lines run
  // across the full width.
  if (int st = nxr::CheckImage(image)) return st;
  const float rows[] = {firstEdge, secondEdge};
  return HorizontalRows(image, DrawingRoi(image), rows, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawWidthOfHorizontalLineIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                     float firstEdge, float secondEdge,
                                                     int copyPixels) try {
  // Stricter than the direct drawing: a source without a Structure is refused here, so the
  // whole-image fallback is not reached.
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  const float rows[] = {firstEdge, secondEdge};
  return HorizontalRows(destination, DrawingRoi(source), rows, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawWidthOfVerticalLine(ImageBuffer* image, float firstEdge,
                                           float secondEdge) try {
  if (int st = nxr::CheckImage(image)) return st;
  const float columns[] = {firstEdge, secondEdge};
  // The two edges may come in either order, since each is drawn on its own.
  return VerticalColumns(image, DrawingRoi(image), columns, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDrawWidthOfVerticalLineIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                   float firstEdge, float secondEdge,
                                                   int copyPixels) try {
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  const float columns[] = {firstEdge, secondEdge};
  return VerticalColumns(destination, DrawingRoi(source), columns, 2);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementLASERProfilingDrawHorizontalLineAcrossROI(ImageBuffer* image, float y) try {
  // A Structure is required here, unlike in the width drawings that share HorizontalRows.
  if (int st = CheckStructure(image)) return st;
  return HorizontalRows(image, DrawingRoi(image), &y, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementLASERProfilingDrawHorizontalLineAcrossROIIndirect(ImageBuffer* source,
                                                                     ImageBuffer* destination,
                                                                     float y, int copyPixels) try {
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  return HorizontalRows(destination, DrawingRoi(source), &y, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROI(ImageBuffer* image, float x) try {
  if (int st = CheckStructure(image)) return st;
  return VerticalColumns(image, DrawingRoi(image), &x, 1);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROIIndirect(ImageBuffer* source,
                                                                   ImageBuffer* destination,
                                                                   float x, int copyPixels) try {
  if (int st = PrepareIndirect(source, destination, copyPixels)) return st;
  // The address of the parameter serves as an array of one column, which is valid because it is
  // read before this call returns.
  return VerticalColumns(destination, DrawingRoi(source), &x, 1);
} NXR_CATCH_AS_STATUS
