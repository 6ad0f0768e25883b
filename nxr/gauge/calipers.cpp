// Calipers along a segment and the horizontal-diameter and gage-line gauges
// built on them.
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/structure.h"

using nxr::SetStatus;

namespace {

// The edge from `from` towards `to` (first edge met).
int EdgeFrom(ImageBuffer* image, NXR_POINT_2Df from, NXR_POINT_2Df to, int polarity,
             float threshold, int interpolationMode, NXR_POINT_2Df* edge) {
  // The position is a fraction of the way between the two points: from x = 10 to x = 50, t = 0.25
  // gives x = 20. On failure the caller's edge is left unchanged.
  float t = 0.0f;
  const int st = nxr::gauge::FindEdgeAlongSegment(image, from, to, polarity, threshold,
                                                  interpolationMode, 1, 0.0f, &t);
  if (st == NXR_OK) *edge = NXR_POINT_2Df{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
  return st;
}

// One column's diameter for the diameter and gage gauges: a dark part on a
// bright ground, measured from the ROI's top row down to its bottom row.
struct Diameter {
  float value;
  float middleY;  // mid-height of the two edges
};

// Runs the calipers down a vertical line, searching from the top and then from the bottom.
// Distance mode 1 makes the result the vertical distance between the edges. Every failure becomes
// NXR_GAUGE_FAILED, and the output is then left as it was.
int MeasureColumn(ImageBuffer* image, const ROI& roi, float x, Diameter* d) {
  NXR_POINT_2Df e1{}, e2{};
  float distance = 0.0f;
  const int st = NXR_MeasurementCalipers(image, {x, static_cast<float>(roi.top)},
                                         {x, static_cast<float>(roi.bottom)}, 1, 0, 80.0f, 1, &e1,
                                         &e2, 1, &distance);
  if (st != NXR_OK) return NXR_GAUGE_FAILED;
  *d = Diameter{distance, (e1.y + e2.y) / 2.0f};
  return NXR_OK;
}

// The direction of travel, not the starting side: kLeft starts at the ROI's right edge and moves
// towards the left.
enum class Walk { kLeft, kRight };
enum class Change { kDiminishing, kIncreasing };

// Common checks of the diameter and gage gauges; 0 with the effective ROI.
int CheckDiameterGauge(ImageBuffer* image, bool badArgument, ROI* roi) {
  nxr::gauge::MeasurementStructure* s = nullptr;
  // The image is checked before the argument, so with both at fault the caller sees the image's
  // error.
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (badArgument) return NXR_INVALID_PARAMETER;
  *roi = nxr::gauge::EffectiveRoi(image, *s);
  if (roi->right - roi->left < 5) return NXR_ROI_TOO_NARROW;
  // Top is the larger coordinate, since y grows upwards in the ROI.
  if (roi->top - roi->bottom < 5) return NXR_ROI_TOO_LOW;
  return NXR_OK;
}

NXR_POINT_2Df DiameterGauge(ImageBuffer* image, float percentage, Walk walk, Change change,
                            int* status) {
  const NXR_POINT_2Df none{0.0f, 0.0f};
  ROI roi{};
  // The negated comparison also refuses NaN. A decrease of more than 100 percent would need a
  // negative diameter, while an increase has no upper limit.
  const bool bad = !(percentage >= 0.0f) || (change == Change::kDiminishing && percentage > 100.0f);
  if (int st = CheckDiameterGauge(image, bad, &roi)) {
    SetStatus(status, st);
    return none;
  }
  const int step = walk == Walk::kLeft ? -1 : 1;
  const int start = walk == Walk::kLeft ? roi.right : roi.left;
  // The band is a fifth of the ROI's width. For columns 0 to 100 a walk to the left averages
  // columns 100 down to 81, and a walk to the right averages 0 up to 19.
  const float span = 0.2f * static_cast<float>(roi.right - roi.left);
  const int bandEnd = walk == Walk::kLeft ? static_cast<int>(static_cast<float>(roi.right) - span)
                                          : static_cast<int>(static_cast<float>(roi.left) + span);
  auto inBand = [&](int i) { return walk == Walk::kLeft ? i > bandEnd : i < bandEnd; };
  auto inRoi = [&](int i) { return walk == Walk::kLeft ? i > roi.left : i < roi.right; };

  // Reference diameter: the mean over the band at the starting side.
  Diameter d{};
  double sum = 0.0;
  int count = 0, i = start;
  // The body runs before the test, so at least one column is measured and the division by count is
  // defined. One failed column in the band ends the gauge.
  do {
    if (MeasureColumn(image, roi, static_cast<float>(i), &d) != NXR_OK) {
      SetStatus(status, NXR_GAUGE_FAILED);
      return none;
    }
    sum += d.value;
    ++count;
    i += step;
  } while (inBand(i));
  const float reference = static_cast<float>(sum / count);
  // With a reference of 50 and 10 percent, the search looks for the first column of at most 45
  // when diminishing, or at least 55 when increasing.
  const float target = change == Change::kDiminishing ? (1.0f - percentage / 100.0f) * reference
                                                      : (1.0f + percentage / 100.0f) * reference;
  // The last band column is the neighbour of the first column searched; the walk goes on from the
  // same i, so the interpolation below has a value one column back.
  float prev = d.value;
  for (; inRoi(i); i += step) {
    if (MeasureColumn(image, roi, static_cast<float>(i), &d) != NXR_OK) break;
    const bool hit = change == Change::kDiminishing ? d.value <= target : d.value >= target;
    if (hit) {
      float x = static_cast<float>(i);
      // The crossing is placed between this column and the one before it by linear interpolation.
      // Walking left with 50 at column 61, 46 at column 60 and a target of 47, the drop is 4, the
      // needed part is 3, and x = 61 - 3/4 = 60.25. A change near zero keeps the whole column and
      // avoids the division.
      const float drop = change == Change::kDiminishing ? prev - d.value : d.value - prev;
      const float needed = change == Change::kDiminishing ? prev - target : target - prev;
      const bool inside = walk == Walk::kLeft ? i < roi.right : i > roi.left;
      if (inside && drop > 1e-10f)
        x = walk == Walk::kLeft ? static_cast<float>(i + 1) - needed / drop
                                : static_cast<float>(i - 1) + needed / drop;
      SetStatus(status, NXR_OK);
      // Only x is interpolated; the height is the middle of the column where the target was met.
      return NXR_POINT_2Df{x, d.middleY};
    }
    prev = d.value;
  }
  // Reached both when no column meets the target and when a column could not be measured.
  SetStatus(status, NXR_GAUGE_FAILED);
  return none;
}

}  // namespace

int NXR_MeasurementCalipers(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                            int polarity, int caliperDirection, float threshold,
                            int interpolationMode, NXR_POINT_2Df* edge1, NXR_POINT_2Df* edge2,
                            int distanceMode, float* distance) try {
  // Cleared before any check, so every error return leaves a distance of zero. The two edge
  // outputs are written only on success.
  if (distance) *distance = 0.0f;
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (polarity < 0 || polarity > 1 || caliperDirection < 0 || caliperDirection > 1 ||
      distanceMode < 0 || distanceMode > 2)
    return NXR_INVALID_PARAMETER;
  const float dx = second.x - first.x, dy = second.y - first.y;
  // Rounding up means that any length above 5 passes: 5.1 counts as 6, while exactly 5 is refused.
  // The negated form also refuses NaN coordinates.
  if (!(std::ceil(std::sqrt(dx * dx + dy * dy)) >= 6.0f)) return NXR_INVALID_PARAMETER;
  if (!(threshold >= 0.0f && threshold <= 255.0f)) return NXR_INVALID_PARAMETER;
  if (interpolationMode < 0 || interpolationMode > 1) return NXR_INVALID_PARAMETER;
  if (!image) return NXR_NULL_IMAGE;

  NXR_POINT_2Df e1{}, e2{};
  int st = NXR_OK;
  // The second search starts at the opposite end and runs only as far as the first edge, so each
  // edge is the first one met from its own end.
  if (caliperDirection == 0) {
    st = EdgeFrom(image, first, second, polarity, threshold, interpolationMode, &e1);
    if (st == NXR_OK) st = EdgeFrom(image, second, e1, polarity, threshold, interpolationMode, &e2);
  } else {
    st = EdgeFrom(image, second, first, polarity, threshold, interpolationMode, &e1);
    if (st == NXR_OK) st = EdgeFrom(image, e1, second, polarity, threshold, interpolationMode, &e2);
  }
  if (st != NXR_OK) return st;
  // The mode moves the second end point. With edges at (10, 20) and (13, 24), mode 0 measures to
  // (13, 20), mode 1 to (10, 24), and mode 2 to the second edge itself. The edge returned to the
  // caller is not changed.
  NXR_POINT_2Df other = e2;
  if (distanceMode == 0) other.y = e1.y;
  if (distanceMode == 1) other.x = e1.x;
  const float d = NXR_MeasurementPointToPointDistance(image, e1, other, &st);
  if (st != NXR_OK) return st;
  // Each output pointer may be null when the caller does not need that result.
  if (edge1) *edge1 = e1;
  if (edge2) *edge2 = e2;
  if (distance) *distance = d;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df NXR_MeasurementLeftDiminishingHorizontalDiameter(ImageBuffer* image,
                                                               float percentage, int* status) try {
  return DiameterGauge(image, percentage, Walk::kLeft, Change::kDiminishing, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementRightDiminishingHorizontalDiameter(ImageBuffer* image,
                                                                float percentage, int* status) try {
  return DiameterGauge(image, percentage, Walk::kRight, Change::kDiminishing, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementLeftIncreasingHorizontalDiameter(ImageBuffer* image,
                                                              float percentage, int* status) try {
  return DiameterGauge(image, percentage, Walk::kLeft, Change::kIncreasing, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementRightIncreasingHorizontalDiameter(ImageBuffer* image,
                                                               float percentage, int* status) try {
  return DiameterGauge(image, percentage, Walk::kRight, Change::kIncreasing, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementGageLineMidPointOnHorizontalTaper(ImageBuffer* image,
                                                               float gageDiameter,
                                                               int* status) try {
  ROI roi{};
  if (int st = CheckDiameterGauge(image, !(gageDiameter >= 0.0f), &roi)) {
    SetStatus(status, st);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  const float width = static_cast<float>(roi.right - roi.left);
  // Sampling at 10 and 90 percent of the width keeps the two reference columns off the ROI's
  // sides: for columns 0 to 200 they are 20 and 180.
  const float x1 = static_cast<float>(roi.left) + 0.1f * width;
  const float x2 = static_cast<float>(roi.left) + 0.9f * width;
  Diameter d1{}, d2{}, d3{}, d4{};
  // A failure leaves the last estimate in the point, which is not to be used.
  NXR_POINT_2Df estimate{0.0f, 0.0f};
  auto fail = [&] {
    SetStatus(status, NXR_GAUGE_FAILED);
    return estimate;
  };
  if (MeasureColumn(image, roi, x1, &d1) != NXR_OK || MeasureColumn(image, roi, x2, &d2) != NXR_OK)
    return fail();
  // Equal diameters mean there is no taper to follow, and the slope below would divide by zero.
  if (std::fabs(d2.value - d1.value) < 1e-10f) return fail();
  // Columns per unit of diameter. With diameter 40 at x = 20 and 80 at x = 180 the slope is 160 /
  // 40 = 4, so a gage diameter of 50 puts x3 at 20 + 10 * 4 = 60.
  const float slope = (x2 - x1) / (d2.value - d1.value);
  const float x3 = x1 + (gageDiameter - d1.value) * slope;
  estimate = NXR_POINT_2Df{x3, (d1.middleY + d2.middleY) / 2.0f};
  if (MeasureColumn(image, roi, x3, &d3) != NXR_OK) return fail();
  // One correction step with the same slope: if column 60 measures 49 instead of 50, x4 = 60 + 1 *
  // 4 = 64. It makes up for sides that are not quite straight.
  const float x4 = x3 + (gageDiameter - d3.value) * slope;
  estimate.x = x4;
  // The last measurement supplies the middle height at x4 and shows that both edges exist there;
  // its diameter is not compared with the gage.
  if (MeasureColumn(image, roi, x4, &d4) != NXR_OK) return fail();
  SetStatus(status, NXR_OK);
  return NXR_POINT_2Df{x4, d4.middleY};
} NXR_CATCH_INTO(status)
