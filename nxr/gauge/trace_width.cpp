// Width of a bright or dark band crossing the measurement ROI, measured row
// by row between thresholds of each row's range; the horizontal form
// measures on a copy turned a quarter turn.
#include <vector>

#include "nxr/calibration.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/structure.h"
#include "nxr/image.h"
#include "nxr/sorting.h"
#include "nxr/transforms.h"

namespace {

// Finds one left and one right edge per row and reports the median of each, so that a few bad rows
// do not move the result. The vertical form first decides from column means whether the band is
// bright or dark, then has RowEdges search each row against the 10, 20 and 40 percent levels of
// that row's own range. The horizontal form prepares a turned copy with its own Structure, region,
// calibration and units, and runs the vertical form on it.
struct RowLevels {
  float t10, t20, t40;
};

// Left and right edge of the band in one row (samples p[L .. R-1]); false
// when the row yields no pair.
bool RowEdges(const float* p, int L, int R, bool bright, int traceEdge, const RowLevels& t,
              float edgeMean, float centreMean, int* left, int* right) {
  int x = L;
  // Leave any bright start of the row, then climb to the first sample above 40 percent. With
  // levels 10, 20, 40 and samples 30 30 0 0 60 100, x stops at 4.
  if (bright) {
    while (x < R && p[x] >= t.t20) ++x;
    while (x < R && p[x] <= t.t40) ++x;
    if (x >= R) return false;
    // For traceEdge 0 go back out to the foot of the slope, index 3 in that row. If the sides
    // average above the 10 percent level, the dark run is a rim around the band and is crossed as
    // well, which gives index 1.
    if (traceEdge == 0) {
      do --x;
      while (x > L && !(p[x] < t.t10));
      if (x <= L) return false;
      if (edgeMean > t.t10)
        while (x > L + 1 && p[x] < t.t10) --x;
    }
  } else {
    while (x < R && p[x] >= t.t40) ++x;
    if (x >= R) return false;
    // In a dark band traceEdge 1 is the inner edge: go on to a sample below 10 percent and, if the
    // centre averages above that level, across the dark rim.
    if (traceEdge == 1) {
      do ++x;
      while (x < R && !(p[x] < t.t10));
      if (x >= R) return false;
      if (centreMean > t.t10)
        while (x < R - 1 && p[x] < t.t10) ++x;
    }
  }
  *left = x;

  // The right edge mirrors the search from the last sample inwards. *left bounds it, so an
  // accepted pair has right greater than left.
  x = R - 1;
  if (bright) {
    while (x > *left && p[x] >= t.t20) --x;
    while (x > *left && p[x] <= t.t40) --x;
    if (x <= *left) return false;
    if (traceEdge == 0) {
      do ++x;
      while (x < R && !(p[x] < t.t10));
      if (x >= R) return false;
      if (edgeMean > t.t10)
        while (x < R - 1 && p[x] < t.t10) ++x;
    }
  } else {
    while (x > *left && p[x] >= t.t40) --x;
    if (x <= *left) return false;
    if (traceEdge == 1) {
      do --x;
      while (x > *left && !(p[x] < t.t10));
      if (x <= *left) return false;
      if (centreMean > t.t10)
        while (x > *left + 1 && p[x] < t.t10) --x;
    }
  }
  *right = x;
  return true;
}

// *roi is written before the size tests, so it counts only on status 0.
int CheckTraceWidth(ImageBuffer* image, int traceEdge, ROI* roi) {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (traceEdge < 0 || traceEdge > 1) return NXR_INVALID_PARAMETER;
  *roi = nxr::gauge::EffectiveRoi(image, *s);
  // This is a difference, not a count: columns 10 to 14 are refused, 10 to 15 pass. An empty ROI
  // fails here or on the next line, and the row count divided by later cannot be zero.
  if (roi->right - roi->left < 5) return NXR_ROI_TOO_NARROW;
  if (roi->top - roi->bottom < 5) return NXR_ROI_TOO_LOW;
  return NXR_OK;
}

}  // namespace

// The two medians are taken separately, so the reported edges may come from different rows. Null
// outputs are skipped, and none is written when no trace is found.
int NXR_MeasurementVerticalTraceWidth(ImageBuffer* image, int traceEdge, float* leftX,
                                      float* rightX, float* width) try {
  ROI roi{};
  if (int st = CheckTraceWidth(image, traceEdge, &roi)) return st;
  const int w = image->width;
  // R and T serve as exclusive ends below: columns L to R - 1, rows B to T - 1.
  const int L = roi.left, T = roi.top, R = roi.right, B = roi.bottom;
  std::vector<float> plane, lefts, rights;
  if (!nxr::TryAssign(plane, static_cast<std::size_t>(w) * image->height) ||
      !nxr::TryAssign(lefts, static_cast<std::size_t>(T - B)) ||
      !nxr::TryAssign(rights, static_cast<std::size_t>(T - B)))
    return NXR_OUT_OF_MEMORY;
  nxr::ConvertRoiToGrayscalePlane(image, 3, plane.data(), &roi);
  auto row = [&](int y) { return plane.data() + static_cast<std::size_t>(y) * w; };

  // Bright or dark band: the centre column against the columns near the sides.
  double edgeSum = 0.0, centreSum = 0.0;
  const int centre = L + (R - L) / 2;
  for (int y = B; y < T; ++y) {
    edgeSum += row(y)[L + 2] + row(y)[R - 2];
    centreSum += row(y)[centre];
  }
  const float edgeMean = static_cast<float>(edgeSum / (2.0 * (T - B)));
  const float centreMean = static_cast<float>(centreSum / (T - B));
  // Equal means leave no way to tell bright from dark.
  if (centreMean == edgeMean) return NXR_NO_TRACE_FOUND;
  const bool bright = centreMean > edgeMean;

  int n = 0;
  for (int y = B; y < T; ++y) {
    const float* p = row(y);
    float lo = p[L], hi = p[L];
    for (int x = L; x < R; ++x) {
      lo = std::min(lo, p[x]);
      hi = std::max(hi, p[x]);
    }
    const float range = hi - lo;
    // A row running from 20 to 220 gets 40, 60 and 100. In a flat row all three equal its value,
    // so RowEdges runs to the end and the row is dropped.
    const RowLevels levels{lo + 0.1f * range, lo + 0.2f * range, lo + 0.4f * range};
    int left = 0, right = 0;
    if (!RowEdges(p, L, R, bright, traceEdge, levels, edgeMean, centreMean, &left, &right)) continue;
    lefts[n] = static_cast<float>(left);
    rights[n] = static_cast<float>(right);
    ++n;
  }
  if (n == 0) return NXR_NO_TRACE_FOUND;
  if (NXR_QuickSortF(n, lefts.data()) != NXR_OK || NXR_QuickSortF(n, rights.data()) != NXR_OK)
    return NXR_NO_TRACE_FOUND;
  // Middle entry once sorted, the upper one for an even count: index 2 for both 4 and 5 rows.
  const int k = std::min(n / 2, n - 1);
  int st = 0;
  const float d = NXR_MeasurementPointToPointDistance(image, {lefts[k], 0.0f}, {rights[k], 0.0f}, &st);
  if (leftX) *leftX = lefts[k];
  if (rightX) *rightX = rights[k];
  if (width) *width = d;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementHorizontalTraceWidth(ImageBuffer* image, int traceEdge, float* lowerY,
                                        float* upperY, float* width) try {
  ROI roi{};
  if (int st = CheckTraceWidth(image, traceEdge, &roi)) return st;
  const int w = image->width;
  int st = 0;
  // Pixel (x, y) of the image is (y, w - 1 - x) of the copy.
  ImageBuffer* turned = NXR_RotateImageClockwise(image, &st);
  if (!turned) return st;
  // With w = 100, columns 10 to 30 and rows 5 to 50 become rows 89 to 69 and columns 5 to 50.
  const ROI turnedRoi{roi.bottom, std::min(w - 1 - roi.left, w - 1), roi.top,
                      std::min(w - 1 - roi.right, w - 1)};
  int calibrationStatus = 0;
  const CalibrationCoefficients calibration = NXR_GetCalibrationCoefficients(image, &calibrationStatus);
  const int units = NXR_GetLinearUnits(image, &calibrationStatus);
  // The Structure comes first because setting the ROI needs one; after a failure the remaining
  // steps are skipped.
  st = NXR_MeasurementCreateStructure(turned);
  if (st == NXR_OK) st = NXR_MeasurementSetROI(turned, &turnedRoi);
  if (st == NXR_OK) st = NXR_SetCalibrationCoefficients(turned, calibration);
  if (st == NXR_OK) st = NXR_SetLinearUnits(turned, units);
  // A column of the copy is a row of the image, so the left and right edges are the lower and
  // upper y directly.
  if (st == NXR_OK) st = NXR_MeasurementVerticalTraceWidth(turned, traceEdge, lowerY, upperY, width);
  NXR_DestroyImageBuffer(turned);
  return st;
} NXR_CATCH_AS_STATUS
