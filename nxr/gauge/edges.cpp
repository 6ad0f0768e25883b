// Edge detection into the work plane, the strongest point of the plane and
// the sub-pixel edge point along a segment.
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/kernels/gradient.h"
#include "nxr/gauge/structure.h"

using nxr::SetStatus;
using nxr::gauge::CheckMeasurement;
using nxr::gauge::MeasurementStructure;

// Converts the ROI to one grayscale plane and differentiates it into the structure's work plane,
// where NXR_MeasurementFindPoint later looks for its maximum, so this must run before that search.
// Operators 0 to 3 and variables 0 to 7 are accepted.
int NXR_MeasurementEdgeDetect(ImageBuffer* image, int grayscaleVariable, int edgeOperator) try {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (edgeOperator < 0 || edgeOperator > 3) return NXR_INVALID_PARAMETER;
  if (grayscaleVariable < 0 || grayscaleVariable > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  std::vector<float> plane;
  // The plane covers the whole image although only the ROI is filled, so that a pixel keeps the
  // index y * width + x. The cast comes before the multiplication so that the product is not
  // formed in int.
  if (!nxr::TryAssign(plane, static_cast<std::size_t>(image->width) * image->height))
    return NXR_OUT_OF_MEMORY;
  ROI roi = nxr::gauge::EffectiveRoi(image, *s);
  if (nxr::gauge::RoiIsEmpty(roi)) return NXR_OK;  // nothing of the image to differentiate
  // The selector is valid, so the conversion cannot fail.
  nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, plane.data(), &roi);
  const nxr::GradientPlanes out{s->workPlane.data(), nullptr, nullptr, nullptr, 0, 0};
  return nxr::ComputeGradient(edgeOperator, image, roi, out, plane.data(), 0);
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df NXR_MeasurementFindPoint(ImageBuffer* image, int* status, int* found) try {
  // Cleared before the checks, so that the early returns below report no point.
  if (found) *found = 0;
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) {
    SetStatus(status, st);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  const ROI roi = nxr::gauge::EffectiveRoi(image, *s);
  // A ROI stored wholly outside the image clamps to nothing: no point to
  // find, and no first pixel to read.
  if (nxr::gauge::RoiIsEmpty(roi)) {
    SetStatus(status, NXR_OK);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  const int w = image->width;
  const float* plane = s->workPlane.data();
  // Magnitudes are compared because the gradient may be signed: a response of -9 beats one of 7.
  auto at = [&](int x, int y) { return std::fabs(plane[x + static_cast<std::ptrdiff_t>(y) * w]); };

  // The first ROI pixel seeds the search and only a strictly greater magnitude replaces it. Equal
  // maxima therefore keep the first in row order, and a uniform plane leaves found at 0.
  float best = at(roi.left, roi.bottom);
  int bestX = roi.left, bestY = roi.bottom;
  bool any = false;
  for (int y = roi.bottom; y <= roi.top; ++y) {
    const float* row = plane + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = roi.left; x <= roi.right; ++x) {
      if (std::fabs(row[x]) > best) {
        best = std::fabs(row[x]);
        bestX = x;
        bestY = y;
        any = true;
      }
    }
  }
  NXR_POINT_2Df p{static_cast<float>(bestX), static_cast<float>(bestY)};
  if (any) {
    if (found) *found = 1;
    // Each axis is refined on its own, and only where both neighbours lie inside the ROI; a
    // maximum on the border keeps its whole-pixel coordinate. Magnitudes 6, 10, 8 put the
    // parabola's peak 1/6 of a pixel towards the 8.
    if (roi.left < bestX && bestX < roi.right)
      p.x += nxr::gauge::PeakOffset(at(bestX - 1, bestY), best, at(bestX + 1, bestY));
    if (roi.bottom < bestY && bestY < roi.top)
      p.y += nxr::gauge::PeakOffset(at(bestX, bestY - 1), best, at(bestX, bestY + 1));
  }
  // The row is converted only after refinement, because the offset was measured in the work
  // plane's own row order.
  p.y = nxr::gauge::GridRow(image, p.y);
  SetStatus(status, NXR_OK);
  return p;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementGetEdgePointAlongLineSegment(ImageBuffer* image, NXR_POINT_2Df first,
                                                          NXR_POINT_2Df second, int polarity,
                                                          float threshold, int interpolationMode,
                                                          float* position, int searchMode,
                                                          float startFraction, int* status) try {
  if (position) *position = 0.0f;
  float t = 0.0f;
  const int st = nxr::gauge::FindEdgeAlongSegment(image, first, second, polarity, threshold,
                                                  interpolationMode, searchMode, startFraction, &t);
  SetStatus(status, st);
  // On failure the returned point is first, which agrees with the position 0 already stored.
  if (st != NXR_OK) return first;
  if (position) *position = t;
  // With first (10, 20), second (30, 20) and t = 0.25 the edge is at (15, 20).
  return NXR_POINT_2Df{first.x + t * (second.x - first.x), first.y + t * (second.y - first.y)};
} NXR_CATCH_INTO(status)

int NXR_MeasurementGetEdgePointsAlongLineSegments(ImageBuffer* image, int count, const NXR_POINT_2Df* firsts,
                                                  const NXR_POINT_2Df* seconds, const float* startFractions,
                                                  int polarity, float threshold, int interpolationMode,
                                                  int searchMode, NXR_POINT_2Df* points, float* positions,
                                                  int* statuses) try {
  // The return value covers only the shared arguments. A search that fails is reported in its own
  // entry of statuses while the call still returns NXR_OK.
  if (const int check = nxr::CheckImage(image)) return check;
  if (count < 0) return NXR_INVALID_PARAMETER;
  // Null arrays are accepted when count is 0, since none of them is then read.
  if (count > 0 && (!firsts || !seconds || !startFractions || !points || !positions || !statuses))
    return NXR_NULL_DATA;
  nxr::gauge::FindEdgesInCheckedImage(image, count, firsts, seconds, startFractions, polarity, threshold,
                                      interpolationMode, searchMode, positions, statuses);
  for (int i = 0; i < count; ++i) {
    // Both ends are copied before points[i] is written, so points may be the same array as firsts
    // or seconds.
    const NXR_POINT_2Df first = firsts[i], second = seconds[i];
    const float t = positions[i];
    positions[i] = statuses[i] == NXR_OK ? t : 0.0f;
    points[i] = statuses[i] == NXR_OK
                    ? NXR_POINT_2Df{first.x + t * (second.x - first.x), first.y + t * (second.y - first.y)}
                    : first;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df NXR_MeasurementGetCircleCenterPoint(ImageBuffer* image, const CircleRecord* circle,
                                                  int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  // A missing circle is reported with the same status as a missing image.
  if (!image || !circle) {
    SetStatus(status, NXR_NULL_IMAGE);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  SetStatus(status, NXR_OK);
  // The record keeps its centre in internal rows, as the best-fit circle stores it, so the row is
  // converted back for the caller.
  return NXR_POINT_2Df{circle->centerX, nxr::gauge::GridRow(image, circle->centerY)};
} NXR_CATCH_INTO(status)
