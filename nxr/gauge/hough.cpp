// Hough line finding and trace width over the work plane. The accumulator
// and its tables belong to one call, so several threads may measure at once.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/scale.h"
#include "nxr/gauge/structure.h"

using nxr::SetStatus;

namespace {

constexpr int kThetaCount = 360;

class HoughAccumulator {
 public:
  // Status 0, or 5 when memory runs out.
  int Build(const ROI& roi) {
    roi_ = roi;
    const float w = static_cast<float>(roi.right - roi.left + 1);
    const float h = static_cast<float>(roi.top - roi.bottom + 1);
    const float diagonal = std::sqrt(w * w + h * h);
    rhoCount_ = static_cast<int>(diagonal);
    rhoMin_ = -diagonal;
    rhoStep_ = 2.0f * diagonal / static_cast<float>(rhoCount_ - 1);
    if (!nxr::TryAssign(votes_, static_cast<std::size_t>(rhoCount_) * kThetaCount, 0) ||
        !nxr::TryAssign(sines_, kThetaCount) || !nxr::TryAssign(cosines_, kThetaCount))
      return NXR_OUT_OF_MEMORY;
    for (int k = 0; k < kThetaCount; ++k) {
      const float theta = Theta(k);
      sines_[k] = std::sin(theta);
      cosines_[k] = std::cos(theta);
    }
    return NXR_OK;
  }

  // Every work-plane sample at least as strong as the threshold (the 90th
  // percentile, raised to a tenth of the maximum) votes for all angles.
  // Status 0 or 5.
  int Vote(const std::vector<float>& plane, int width) {
    std::vector<float> strengths;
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
    const std::size_t index = static_cast<std::size_t>(static_cast<double>(count) * 0.9);
    std::nth_element(strengths.begin(), strengths.begin() + index, strengths.end());
    float threshold = strengths[index];
    if (threshold <= 0.1f * maximum) threshold = 0.1f * maximum;

    votingPixels_ = 0;
    for (int y = roi_.bottom; y <= roi_.top; ++y)
      for (int x = roi_.left; x <= roi_.right; ++x) {
        if (!(std::fabs(plane[x + static_cast<std::size_t>(y) * width]) >= threshold)) continue;
        ++votingPixels_;
        const float dy = static_cast<float>(y - roi_.bottom), dx = static_cast<float>(x - roi_.left);
        int* column = votes_.data();
        for (int k = 0; k < kThetaCount; ++k, column += rhoCount_) {
          const float rho = dy * sines_[k] + dx * cosines_[k];
          const int i = static_cast<int>((rho - rhoMin_) / rhoStep_) + 1;
          ++column[std::clamp(i, 0, rhoCount_ - 1)];
        }
      }
    return NXR_OK;
  }

  // The first strongest cell, columns before rows.
  void Peak(int* row, int* column) const {
    int best = 0;
    *row = 0;
    *column = 0;
    for (int k = 0; k < kThetaCount; ++k)
      for (int i = 0; i < rhoCount_; ++i)
        if (At(i, k) > best) {
          best = At(i, k);
          *row = i;
          *column = k;
        }
  }

  // The strongest row of a column outside [centre - halfWidth, centre +
  // halfWidth]; the centre itself when no row outside has votes.
  int SecondPeak(int centre, int column, int halfWidth) const {
    int best = 0, row = centre;
    for (int i = 0; i < rhoCount_; ++i) {
      if (i >= centre - halfWidth && i <= centre + halfWidth) continue;
      if (At(i, column) > best) {
        best = At(i, column);
        row = i;
      }
    }
    return row;
  }

  // The line of a cell, moved from the ROI's corner to the image origin.
  NormalFormLine Line(int row, int column) const {
    const float theta = Theta(column);
    return NormalFormLine{rhoMin_ + static_cast<float>(row) * rhoStep_ +
                              static_cast<float>(roi_.left) * std::cos(theta) +
                              static_cast<float>(roi_.bottom) * std::sin(theta),
                          theta};
  }

  int At(int row, int column) const { return votes_[static_cast<std::size_t>(column) * rhoCount_ + row]; }
  float Support(int votes) const {
    return votingPixels_ < 1e-10 ? 0.0f : static_cast<float>(votes) / static_cast<float>(votingPixels_);
  }

 private:
  static float Theta(int k) {
    return static_cast<float>(k) * (3.1415927f / static_cast<float>(kThetaCount)) - nxr::gauge::kHalfPi;
  }

  ROI roi_{};
  int rhoCount_ = 0;
  float rhoMin_ = 0.0f, rhoStep_ = 0.0f;
  long long votingPixels_ = 0;
  std::vector<int> votes_;  // column k holds rows 0 .. rhoCount_ - 1
  std::vector<float> sines_, cosines_;
};

// Checks, accumulator and votes shared by both measurements.
int Prepare(ImageBuffer* image, HoughAccumulator* hough, nxr::gauge::MeasurementStructure** s) {
  if (int st = nxr::gauge::CheckMeasurement(image, s)) return st;
  const ROI roi = nxr::gauge::EffectiveRoi(image, **s);
  if (roi.right - roi.left + 1 < 5) return NXR_ROI_TOO_NARROW;
  if (roi.top - roi.bottom + 1 < 5) return NXR_ROI_TOO_LOW;
  if (int st = hough->Build(roi)) return st;
  return hough->Vote((*s)->workPlane, image->width);
}

}  // namespace

NormalFormLine NXR_MeasurementFindLine(ImageBuffer* image, float* supportFraction, int* status) {
  if (supportFraction) *supportFraction = 0.0f;
  HoughAccumulator hough;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = Prepare(image, &hough, &s)) {
    SetStatus(status, st);
    return NormalFormLine{0.0f, 0.0f};
  }
  int row = 0, column = 0;
  hough.Peak(&row, &column);
  if (supportFraction) *supportFraction = hough.Support(hough.At(row, column));
  SetStatus(status, NXR_OK);
  return hough.Line(row, column);
}

float NXR_MeasurementTraceWidth(ImageBuffer* image, NormalFormLine* edges, float* supportFraction,
                                int* status) {
  if (supportFraction) *supportFraction = 0.0f;
  HoughAccumulator hough;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = Prepare(image, &hough, &s)) {
    SetStatus(status, st);
    return 0.0f;
  }
  int first = 0, column = 0;
  hough.Peak(&first, &column);
  nxr::gauge::Scale scale;
  nxr::gauge::ReadScale(image, &scale);
  const float k = scale.Mean();
  // The minimum width in pixels excludes that many accumulator rows each side.
  int halfWidth = 0;
  if (s->minimumTraceWidthFlag == 1 && std::fabs(k) >= 1e-10f) {
    const float rows = std::ceil(s->minimumTraceWidth / k);
    halfWidth = rows < 1e9f ? static_cast<int>(rows) : 1000000000;
  }
  const int second = hough.SecondPeak(first, column, halfWidth);
  const NormalFormLine a = hough.Line(first, column), b = hough.Line(second, column);
  if (edges) {
    edges[0] = a;
    edges[1] = b;
  }
  if (supportFraction) *supportFraction = hough.Support(hough.At(first, column) + hough.At(second, column));
  SetStatus(status, NXR_OK);
  return std::fabs(b.distance - a.distance) * k;
}

int NXR_MeasurementSetTraceWidthCalculationParameters(ImageBuffer* image, float minimumTraceWidth) {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (!(minimumTraceWidth > 0.0f)) return NXR_INVALID_PARAMETER;
  s->minimumTraceWidth = minimumTraceWidth;
  s->minimumTraceWidthFlag = 1;
  return NXR_OK;
}

int NXR_MeasurementGetTraceWidthCalculationParameters(ImageBuffer* image, float* minimumTraceWidth) {
  if (minimumTraceWidth) *minimumTraceWidth = 0.0f;
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (!minimumTraceWidth) return NXR_NULL_IMAGE;
  *minimumTraceWidth = s->minimumTraceWidth;
  return NXR_OK;
}

int NXR_MeasurementSetMinimumTraceWidthFlag(ImageBuffer* image, int flag) {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) return st;
  if (flag != 0 && flag != 1) return NXR_INVALID_PARAMETER;
  s->minimumTraceWidthFlag = flag;
  return NXR_OK;
}

int NXR_MeasurementGetMinimumTraceWidthFlag(ImageBuffer* image, int* status) {
  nxr::gauge::MeasurementStructure* s = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &s)) {
    SetStatus(status, st);
    return 0;
  }
  SetStatus(status, NXR_OK);
  return s->minimumTraceWidthFlag;
}
