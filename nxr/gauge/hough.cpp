// Hough line finding and trace width over the work plane. The accumulator
// and its tables belong to one call, so several threads may measure at once.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/scale.h"
#include "nxr/gauge/structure.h"
#include "nxr/kernels/line_hough.h"

using nxr::SetStatus;

namespace {

// Both measurements share one path: Prepare checks the image, takes the effective region and lets
// the accumulator vote, and the peaks of the filled LineHough are then read back as lines in
// normal form. Only samples that stand out from the rest of the region vote, so the threshold
// adapts to each image. Finding a line needs the highest peak alone, while the trace width needs a
// second peak at the same angle. The functions at the end read and write the trace width settings
// kept in the measurement structure, which later width calls use.
constexpr int kAngles = 360;

// The measurement family's accumulator: one distance row per pixel of the
// diagonal, voters picked from the work plane.
class HoughAccumulator {
 public:
  // Every work-plane sample of the ROI at least as strong as the threshold
  // (the 90th percentile, raised to a tenth of the maximum) votes for all
  // angles, and the votes are counted. Status 0, or 5 when memory runs out.
  int Vote(const ROI& roi, const std::vector<float>& plane, int width) {
    roi_ = roi;
    std::vector<float> strengths;
    // Both bounds are inclusive, hence the + 1 on each side; Prepare has already made sure of at
    // least 5 x 5 samples.
    const std::size_t count = static_cast<std::size_t>(roi_.right - roi_.left + 1) *
                              static_cast<std::size_t>(roi_.top - roi_.bottom + 1);
    if (!nxr::TryAssign(strengths, count)) return NXR_OUT_OF_MEMORY;
    std::size_t n = 0;
    float maximum = 0.0f;
    for (int y = roi_.bottom; y <= roi_.top; ++y)
      for (int x = roi_.left; x <= roi_.right; ++x) {
        const float v = std::fabs(plane[x + static_cast<std::size_t>(y) * width]);
        strengths[n++] = v;
        maximum = std::max(maximum, v);
      }
    // The cut always falls inside the list: for 25 samples the index is 22, so three sorted
    // places, 22 to 24, lie at or above it.
    const std::size_t index = static_cast<std::size_t>(static_cast<double>(count) * 0.9);
    // This reorders the list, so a strength no longer tells its pixel; the voting test below reads
    // the plane again for that reason.
    std::nth_element(strengths.begin(), strengths.begin() + index, strengths.end());
    float threshold = strengths[index];
    // In a mostly flat region the percentile can be close to zero and would let noise vote. With a
    // percentile of 5 and a maximum of 200 the threshold becomes 20.
    if (threshold <= 0.1f * maximum) threshold = 0.1f * maximum;

    // Assigning an empty vector gives the storage back, where clear() would keep the capacity.
    strengths = std::vector<float>();  // before the accumulator takes its memory
    auto votes = [&](int x, int y) {
      return std::fabs(plane[x + static_cast<std::size_t>(y) * width]) >= threshold;
    };
    // The voters are counted in a pass of their own because Build takes their number before the
    // first vote. Both passes must use the same test, or that number would not match the votes
    // cast.
    votingPixels_ = 0;
    for (int y = roi_.bottom; y <= roi_.top; ++y)
      for (int x = roi_.left; x <= roi_.right; ++x) votingPixels_ += votes(x, y);
    if (int st = lines_.Build(roi_, kAngles, 1, static_cast<std::size_t>(votingPixels_))) return st;
    for (int y = roi_.bottom; y <= roi_.top; ++y)
      for (int x = roi_.left; x <= roi_.right; ++x)
        if (votes(x, y)) lines_.Vote(x, y);
    lines_.Count();
    return NXR_OK;
  }

  nxr::LineHough& Lines() { return lines_; }
  // The share of the voting pixels behind a peak: 30 votes from 120 voters give 0.25. With no
  // voters the result is 0 instead of a division by zero.
  float Support(int votes) const {
    return votingPixels_ < 1e-10 ? 0.0f : static_cast<float>(votes) / static_cast<float>(votingPixels_);
  }

 private:
  ROI roi_{};
  long long votingPixels_ = 0;
  nxr::LineHough lines_;
};

// Checks, accumulator and votes shared by both measurements.
int Prepare(ImageBuffer* image, HoughAccumulator* hough, nxr::gauge::MeasurementStructure** s) {
  if (int st = nxr::gauge::CheckMeasurement(image, s)) return st;
  const ROI roi = nxr::gauge::EffectiveRoi(image, **s);
  if (roi.right - roi.left + 1 < 5) return NXR_ROI_TOO_NARROW;
  if (roi.top - roi.bottom + 1 < 5) return NXR_ROI_TOO_LOW;
  return hough->Vote(roi, (*s)->workPlane, image->width);
}

}  // namespace

NormalFormLine NXR_MeasurementFindLine(ImageBuffer* image, float* supportFraction,
                                       int* status) try {
  if (supportFraction) *supportFraction = 0.0f;
  HoughAccumulator hough;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = Prepare(image, &hough, &s)) {
    SetStatus(status, st);
    return NormalFormLine{0.0f, 0.0f};
  }
  const nxr::LineHough& lines = hough.Lines();
  int row = 0, column = 0, votes = 0;
  lines.Peak(&row, &column, &votes);
  if (supportFraction) *supportFraction = hough.Support(votes);
  SetStatus(status, NXR_OK);
  return lines.Line(row, column);
} NXR_CATCH_INTO(status)

float NXR_MeasurementTraceWidth(ImageBuffer* image, NormalFormLine* edges, float* supportFraction,
                                int* status) try {
  if (supportFraction) *supportFraction = 0.0f;
  HoughAccumulator hough;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = Prepare(image, &hough, &s)) {
    SetStatus(status, st);
    return 0.0f;
  }
  nxr::LineHough& lines = hough.Lines();
  int first = 0, column = 0, firstVotes = 0;
  lines.Peak(&first, &column, &firstVotes);
  nxr::gauge::Scale scale;
  nxr::gauge::ReadScale(image, &scale);
  const float k = scale.Mean();
  // The minimum width in pixels excludes that many accumulator rows each side.
  int halfWidth = 0;
  // A scale of nearly zero would make the division below meaningless, so no rows are excluded
  // then, just as when the flag is off.
  if (s->minimumTraceWidthFlag == 1 && std::fabs(k) >= 1e-10f) {
    // Rounded up, so a part of a row excludes the whole row: a minimum of 0.5 at 0.2 units per
    // pixel is 2.5 and excludes 3 rows.
    const float rows = std::ceil(s->minimumTraceWidth / k);
    // Converting a float beyond the range of int is undefined, so very large quotients are capped
    // first.
    halfWidth = rows < 1e9f ? static_cast<int>(rows) : 1000000000;
  }
  int secondVotes = 0;
  // The second peak is read in the column of the first, so both edges have the same angle and
  // their distances can be subtracted.
  const int second = lines.SecondPeak(first, column, halfWidth, &secondVotes);
  const NormalFormLine a = lines.Line(first, column), b = lines.Line(second, column);
  if (edges) {
    edges[0] = a;
    edges[1] = b;
  }
  if (supportFraction)
    *supportFraction = hough.Support(firstVotes + secondVotes);
  SetStatus(status, NXR_OK);
  // Distances of 40 and 52.5 pixels at a scale of 0.2 give a width of 2.5.
  return std::fabs(b.distance - a.distance) * k;
} NXR_CATCH_INTO(status)

int NXR_MeasurementSetTraceWidthCalculationParameters(ImageBuffer* image,
                                                      float minimumTraceWidth) try {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  // Written as a negation so that NaN is rejected too.
  if (!(minimumTraceWidth > 0.0f)) return NXR_INVALID_PARAMETER;
  s->minimumTraceWidth = minimumTraceWidth;
  // Storing a width also switches its use on; a caller who wants it stored but idle must clear the
  // flag afterwards.
  s->minimumTraceWidthFlag = 1;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetTraceWidthCalculationParameters(ImageBuffer* image,
                                                      float* minimumTraceWidth) try {
  if (minimumTraceWidth) *minimumTraceWidth = 0.0f;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (!minimumTraceWidth) return NXR_NULL_IMAGE;
  *minimumTraceWidth = s->minimumTraceWidth;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementSetMinimumTraceWidthFlag(ImageBuffer* image, int flag) try {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (flag != 0 && flag != 1) return NXR_INVALID_PARAMETER;
  // The stored width is left alone, so switching the flag back on brings the earlier value into
  // use again.
  s->minimumTraceWidthFlag = flag;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetMinimumTraceWidthFlag(ImageBuffer* image, int* status) try {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) {
    SetStatus(status, st);
    // 0 is also a valid flag value, so only the status tells a failure from a flag that is off.
    return 0;
  }
  SetStatus(status, NXR_OK);
  return s->minimumTraceWidthFlag;
} NXR_CATCH_INTO(status)
