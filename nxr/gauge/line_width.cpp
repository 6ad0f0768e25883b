// Grayscale-position scans, the widths of horizontal and vertical lines from
// the gradient peaks that bound them, and the upside-down funnel.
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/scale.h"
#include "nxr/gauge/structure.h"

using nxr::SetStatus;
using nxr::gauge::MeasurementStructure;

namespace {

// Checks shared by the region gauges after the Structure: ROI of at least
// 5 x 5 pixels (counted as right - left and top - bottom, like the other
// region gauges of the family: at least 5 columns and rows).
int CheckRoiSize(const ROI& roi) {
  // Columns are tested first, so a region too small both ways reports the width. Left 3 and right
  // 7 make 5 columns and pass; right 6 does not.
  if (roi.right - roi.left + 1 < 5) return NXR_ROI_TOO_NARROW;
  if (roi.top - roi.bottom + 1 < 5) return NXR_ROI_TOO_LOW;
  return NXR_OK;
}

// Names the side from which the outer loop starts. Bottom and top refer to rows of the plane, with
// roi.bottom the lowest index.
enum class Scan { kBottommost, kTopmost, kLeftmost, kRightmost };

// Each check runs only while st is still OK, so the first failure is the one reported and later
// steps can rely on the structure and region found before them.
NXR_POINT_2Df GrayscalePosition(ImageBuffer* image, int grayscaleVariable, GrayscaleRange range,
                                Scan scan, int* status) {
  MeasurementStructure* s = nullptr;
  int st = nxr::gauge::CheckMeasurement(image, &s);
  // Equal bounds are allowed and match that one value exactly: 128.4 lies outside 128 to 128.
  if (st == NXR_OK && !(0 <= range.low && range.low <= range.high && range.high <= 255))
    st = NXR_INVALID_PARAMETER;
  ROI roi{};
  if (st == NXR_OK) {
    roi = nxr::gauge::EffectiveRoi(image, *s);
    st = CheckRoiSize(roi);
  }
  if (st == NXR_OK && (grayscaleVariable < 0 || grayscaleVariable > 7)) st = NXR_INVALID_GRAYSCALE_VARIABLE;
  // The image may not be dereferenced after a failed check, so the width stays 0 then.
  const int w = st == NXR_OK ? image->width : 0;
  std::vector<float> plane;
  // The plane has the size of the whole image because the scans index it with image coordinates,
  // though they read only the region.
  if (st == NXR_OK && !nxr::TryAssign(plane, static_cast<std::size_t>(w) * image->height))
    st = NXR_OUT_OF_MEMORY;
  if (st != NXR_OK) {
    SetStatus(status, st);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, plane.data(), &roi);
  auto inRange = [&](int x, int y) {
    const float v = std::fabs(plane[x + static_cast<std::size_t>(y) * w]);
    return static_cast<float>(range.low) <= v && v <= static_cast<float>(range.high);
  };
  // The column is returned as it is, while the row goes through GridRow to suit the image's
  // coordinate system.
  auto result = [&](int x, int y, int code) {
    SetStatus(status, code);
    return NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(nxr::gauge::GridRow(image, y))};
  };
  switch (scan) {
    case Scan::kBottommost:
      // With rows in the outer loop the first hit is the extreme one, and the scan can stop there.
      // Among hits in the same row the leftmost wins.
      for (int y = roi.bottom; y <= roi.top; ++y)
        for (int x = roi.left; x <= roi.right; ++x)
          if (inRange(x, y)) return result(x, y, NXR_OK);
      break;
    case Scan::kTopmost:
      for (int y = roi.top; y >= roi.bottom; --y)
        for (int x = roi.left; x <= roi.right; ++x)
          if (inRange(x, y)) return result(x, y, NXR_OK);
      break;
    case Scan::kLeftmost:
      // Columns are in the outer loop here; among hits in the same column the lowest row index
      // wins.
      for (int x = roi.left; x <= roi.right; ++x)
        for (int y = roi.bottom; y <= roi.top; ++y)
          if (inRange(x, y)) return result(x, y, NXR_OK);
      break;
    case Scan::kRightmost:
      for (int x = roi.right; x >= roi.left; --x)
        for (int y = roi.bottom; y <= roi.top; ++y)
          if (inRange(x, y)) return result(x, y, NXR_OK);
      break;
  }
  // Without a hit the region's first corner is returned, which looks like a valid position, so
  // callers must go by the status.
  return result(roi.left, roi.bottom, NXR_NO_PIXEL_IN_RANGE);
}

// One line of the work plane: sample i of the line is at base + i * step.
struct PlaneLine {
  // Points at sample 0 of the full image line, not at the region's edge, so i is an image
  // coordinate.
  const float* base;
  // 1 to walk along a row, the image width to walk along a column.
  std::ptrdiff_t step;
  // The sign is dropped so that rising and falling edges both show as positive peaks.
  float operator()(int i) const { return std::fabs(base[i * step]); }
};

// A line without a band is no error: found stays false and the caller skips it.
struct LineEdges {
  bool found = false;
  float first = 0.0f, second = 0.0f;
};

// The two gradient peaks that bound a band along one line, between lo and
// hi. Status 0, or the failure of a sub-sample fit.
int FindLineEdges(const PlaneLine& v, int lo, int hi, float highFraction, float lowFraction,
                  LineEdges* edges) {
  *edges = LineEdges{};
  float strongest = 0.0f;
  for (int i = lo; i <= hi; ++i) strongest = std::max(strongest, v(i));
  // Both thresholds are relative to this line's own strongest sample, so faint and strong lines
  // are treated alike. A strongest sample of 200 with fractions 0.5 and 0.2 gives 100 and 40.
  const float high = strongest * highFraction, low = strongest * lowFraction;

  // Searches from `start` in direction `dir`; false when the end is passed.
  auto search = [&](int start, int dir, float* edge) -> int {
    // The walk arms once a sample exceeds high, then waits for a fall below low and reports the
    // largest sample met so far. With thresholds 100 and 40, the samples 0, 30, 120, 200, 90, 10
    // arm at 120 and end at 10, giving index 3.
    float runningMax = 0.0f;
    int runningIndex = start;
    bool armed = false;
    for (int i = start; dir > 0 ? i <= hi : i >= lo; i += dir) {
      const float s = v(i);
      // The maximum is still tracked after arming, since the peak often lies beyond the arming
      // sample. Of equal samples the first met is kept.
      if (s > runningMax) {
        runningMax = s;
        runningIndex = i;
      }
      if (!armed) {
        armed = s > high;
        continue;
      }
      // The second condition keeps a rising sample from ending the search when the low fraction is
      // large: at 1.0 every sample weaker than the strongest passes the first.
      if (s < low && s < runningMax) {
        float position = static_cast<float>(runningIndex);
        // The sub-sample fit needs a neighbour on each side within the searched span; a peak at
        // either end keeps its whole index.
        if (lo < runningIndex && runningIndex < hi) {
          int st = NXR_OK;
          const float offset =
              nxr::gauge::PeakOffset(v(runningIndex - 1), v(runningIndex), v(runningIndex + 1), &st);
          if (st != NXR_OK) return st;
          position += offset;
        }
        *edge = position;
        return NXR_OK;
      }
    }
    // A flat line ends here, and so does a high fraction of 1, because no sample can exceed the
    // threshold.
    return NXR_NO_EDGE_FOUND;
  };
  float first = 0.0f, second = 0.0f;
  int st = search(lo, 1, &first);
  if (st == NXR_NO_EDGE_FOUND) return NXR_OK;
  if (st != NXR_OK) return st;
  // The second search comes from the far end, so the result is the outermost pair of edges and
  // anything between them is ignored.
  st = search(hi, -1, &second);
  if (st == NXR_NO_EDGE_FOUND) return NXR_OK;
  if (st != NXR_OK) return st;
  // With a single edge on the line both searches stop at the same peak, which bounds no band.
  if (std::fabs(second - first) <= 1e-10f) return NXR_OK;
  *edges = LineEdges{true, first, second};
  return NXR_OK;
}

enum class Orientation { kHorizontal, kVertical };

// Each crossing line is measured on its own and the lines with two edges are averaged, so gaps in
// the band do not pull the width down.
float LineWidth(ImageBuffer* image, Orientation orientation, float* firstEdge, float* secondEdge,
                int* status) {
  if (firstEdge) *firstEdge = 0.0f;
  if (secondEdge) *secondEdge = 0.0f;
  MeasurementStructure* s = nullptr;
  int st = nxr::gauge::CheckMeasurement(image, &s);
  ROI roi{};
  if (st == NXR_OK) {
    roi = nxr::gauge::EffectiveRoi(image, *s);
    st = CheckRoiSize(roi);
  }
  if (st != NXR_OK) {
    SetStatus(status, st);
    return 0.0f;
  }
  const int w = image->width;
  const float* plane = s->workPlane.data();
  // A horizontal line is crossed by columns (searched along rows), a
  // vertical line by rows (searched along columns).
  const bool horizontal = orientation == Orientation::kHorizontal;
  // One pixel is left out on every side, so a 5 x 5 region is measured on 3 lines of 3 samples
  // each.
  const int firstLine = horizontal ? roi.left + 1 : roi.bottom + 1;
  const int lastLine = horizontal ? roi.right - 1 : roi.top - 1;
  const int lo = horizontal ? roi.bottom + 1 : roi.left + 1;
  const int hi = horizontal ? roi.top - 1 : roi.right - 1;
  double distanceSum = 0.0, firstSum = 0.0, secondSum = 0.0;
  int n = 0;
  for (int line = firstLine; line <= lastLine; ++line) {
    const PlaneLine v = horizontal ? PlaneLine{plane + line, w}
                                   : PlaneLine{plane + static_cast<std::ptrdiff_t>(line) * w, 1};
    LineEdges edges;
    // A failed fit ends the whole measurement, unlike a line without edges, which is only skipped.
    if (int fit = FindLineEdges(v, lo, hi, s->lineWidthHighFraction, s->lineWidthLowFraction, &edges)) {
      SetStatus(status, fit);
      return 0.0f;
    }
    if (!edges.found) continue;
    distanceSum += std::fabs(edges.second - edges.first);
    firstSum += edges.first;
    secondSum += edges.second;
    ++n;
  }
  if (n == 0) {
    SetStatus(status, NXR_NO_LINE_EDGES);
    return 0.0f;
  }
  // The edge positions stay in pixels; only the returned width is scaled.
  if (firstEdge) *firstEdge = static_cast<float>(firstSum / n);
  if (secondEdge) *secondEdge = static_cast<float>(secondSum / n);
  nxr::gauge::Scale scale;
  nxr::gauge::ReadScale(image, &scale);
  SetStatus(status, NXR_OK);
  // The width of a horizontal line runs along y and takes that axis's scale. A mean of 8 pixels
  // with scale.y 1 and units 0.5 gives 4.
  return static_cast<float>(distanceSum / n) * (horizontal ? scale.y : scale.x) * scale.units;
}

}  // namespace

NXR_POINT_2Df NXR_MeasurementFindBottommostPositionOfGrayscaleValue(ImageBuffer* image,
                                                                    int grayscaleVariable,
                                                                    GrayscaleRange range,
                                                                    int* status) try {
  return GrayscalePosition(image, grayscaleVariable, range, Scan::kBottommost, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementFindTopmostPositionOfGrayscaleValue(ImageBuffer* image,
                                                                 int grayscaleVariable,
                                                                 GrayscaleRange range,
                                                                 int* status) try {
  return GrayscalePosition(image, grayscaleVariable, range, Scan::kTopmost, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementFindLeftmostPositionOfGrayscaleValue(ImageBuffer* image,
                                                                  int grayscaleVariable,
                                                                  GrayscaleRange range,
                                                                  int* status) try {
  return GrayscalePosition(image, grayscaleVariable, range, Scan::kLeftmost, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementFindRightmostPositionOfGrayscaleValue(ImageBuffer* image,
                                                                   int grayscaleVariable,
                                                                   GrayscaleRange range,
                                                                   int* status) try {
  return GrayscalePosition(image, grayscaleVariable, range, Scan::kRightmost, status);
} NXR_CATCH_INTO(status)

float NXR_MeasurementWidthOfHorizontalLine(ImageBuffer* image, float* firstEdge, float* secondEdge,
                                           int* status) try {
  // The edges come back as rows here, and as columns for a vertical line.
  return LineWidth(image, Orientation::kHorizontal, firstEdge, secondEdge, status);
} NXR_CATCH_INTO(status)

float NXR_MeasurementWidthOfVerticalLine(ImageBuffer* image, float* firstEdge, float* secondEdge,
                                         int* status) try {
  return LineWidth(image, Orientation::kVertical, firstEdge, secondEdge, status);
} NXR_CATCH_INTO(status)

int NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(
    ImageBuffer* image, LineWidthCalculationParameters parameters) try {
  MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  auto valid = [](float f) { return f >= 0.0f && f <= 1.0f; };
  // Both fractions are checked before either is stored, so a rejected call keeps the old pair. NaN
  // fails the comparisons and is rejected as well.
  if (!valid(parameters.highFraction) || !valid(parameters.lowFraction)) return NXR_INVALID_PARAMETER;
  // The funnel search below uses these fractions too, so a change affects it along with both line
  // widths.
  s->lineWidthHighFraction = parameters.highFraction;
  s->lineWidthLowFraction = parameters.lowFraction;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetHorizontalAndVerticalLineWidthCalculationParameters(
    ImageBuffer* image, LineWidthCalculationParameters* parameters) try {
  if (parameters) *parameters = LineWidthCalculationParameters{0.0f, 0.0f};
  MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (!parameters) return NXR_NULL_IMAGE;
  *parameters = LineWidthCalculationParameters{s->lineWidthHighFraction, s->lineWidthLowFraction};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(
    ImageBuffer* image, NormalFormLine* line, float widthFraction) try {
  // At this angle the normal runs along y, so the line's distance is simply a row.
  const float horizontal = nxr::gauge::kHalfPi;
  if (line) *line = NormalFormLine{0.0f, horizontal};
  MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (!line) return NXR_NULL_IMAGE;
  const ROI roi = nxr::gauge::EffectiveRoi(image, *s);
  if (int st = CheckRoiSize(roi)) return st;
  const int rows = roi.top - roi.bottom + 1;
  std::vector<LineEdges> sides;
  // Entry 0 belongs to roi.bottom. The first and last rows are not searched and keep found =
  // false.
  if (!nxr::TryAssign(sides, static_cast<std::size_t>(rows))) return NXR_OUT_OF_MEMORY;
  const int w = image->width;
  for (int y = roi.bottom + 1; y <= roi.top - 1; ++y) {
    const PlaneLine v{s->workPlane.data() + static_cast<std::ptrdiff_t>(y) * w, 1};
    if (int st = FindLineEdges(v, roi.left + 1, roi.right - 1, s->lineWidthHighFraction,
                               s->lineWidthLowFraction, &sides[y - roi.bottom]))
      return st;
  }
  auto width = [&](int y) { return std::fabs(sides[y - roi.bottom].second - sides[y - roi.bottom].first); };
  auto has = [&](int y) { return sides[y - roi.bottom].found; };

  // Mean widths of the G rows next to the top and next to the bottom.
  const int g = static_cast<int>(static_cast<float>(rows) * 0.1f) - 1;
  double topSum = 0.0, bottomSum = 0.0;
  int topCount = 0, bottomCount = 0;
  // g is about a tenth of the rows less one: 50 rows give 4. Below 20 rows it is 0 or less,
  // nothing is summed and the call ends with NXR_NO_LINE_EDGES.
  for (int k = 0; k < g; ++k) {
    const int nearTop = roi.top - 1 - k, nearBottom = roi.bottom + 1 + k;
    if (nearTop > roi.bottom && has(nearTop)) {
      topSum += width(nearTop);
      ++topCount;
    }
    if (nearBottom < roi.top && has(nearBottom)) {
      bottomSum += width(nearBottom);
      ++bottomCount;
    }
  }
  if (topCount == 0 || bottomCount == 0) return NXR_NO_LINE_EDGES;
  const float topMean = static_cast<float>(topSum / topCount);
  const float bottomMean = static_cast<float>(bottomSum / bottomCount);
  // The funnel must be narrower at roi.top than at roi.bottom.
  if (topMean >= bottomMean) return NXR_NOT_A_FUNNEL;
  // Means of 10 and 30 with a fraction of 0.5 put the threshold at 20.
  const float threshold = topMean + widthFraction * (bottomMean - topMean);
  int resultRow = -1;
  bool wideEnough = false;
  for (int y = roi.bottom + 1; y <= roi.top - 1; ++y) {
    if (!has(y)) continue;
    if (width(y) >= threshold) wideEnough = true;
    // The scan climbs from the wide end and keeps the first row that has narrowed to the
    // threshold: with a threshold of 20, widths 30, 24, 19, 12 in rows 11 to 14 give row 13.
    if (resultRow < 0 && width(y) <= threshold) resultRow = y;
  }
  // Rows on both sides of the threshold are required, otherwise the width never passes through it.
  if (resultRow < 0 || !wideEnough) return NXR_NOT_A_FUNNEL;
  *line = NormalFormLine{static_cast<float>(resultRow), horizontal};
  return NXR_OK;
} NXR_CATCH_AS_STATUS
