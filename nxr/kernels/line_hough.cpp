// The line-Hough accumulator.
#include "nxr/kernels/line_hough.h"

#include <algorithm>
#include <cmath>

#include "nxr/core/allocation.h"

namespace nxr {

int LineHough::Build(const ROI& region, int angleCount, int distancesPerPixel) {
  region_ = region;
  angles_ = angleCount;
  const float w = static_cast<float>(region.right - region.left + 1);
  const float h = static_cast<float>(region.top - region.bottom + 1);
  const float diagonal = std::sqrt(w * w + h * h);
  rows_ = distancesPerPixel * static_cast<int>(diagonal);
  rowMin_ = -diagonal;
  rowStep_ = 2.0f * diagonal / static_cast<float>(rows_ - 1);
  std::size_t cells = 0;
  if (!ElementCount(rows_, angles_, sizeof(int), &cells) || !(votes_ = ZeroedArrayOrNull<int>(cells)) ||
      !TryAssign(sines_, static_cast<std::size_t>(angles_)) ||
      !TryAssign(cosines_, static_cast<std::size_t>(angles_)) ||
      !TryAssign(binOfAngle_, static_cast<std::size_t>(angles_)))
    return NXR_OUT_OF_MEMORY;
  for (int k = 0; k < angles_; ++k) {
    const float theta = Theta(k);
    sines_[k] = std::sin(theta);
    cosines_[k] = std::cos(theta);
  }
  return NXR_OK;
}

float LineHough::Theta(int angle) const {
  return static_cast<float>(angle) * (3.1415927f / static_cast<float>(angles_)) - 1.5707964f;
}

void LineHough::Vote(int x, int y) {
  const float fy = static_cast<float>(y - region_.bottom);
  const float fx = static_cast<float>(x - region_.left);
  // The rows first, in a loop of its own that vectorises, then the counts.
  for (int k = 0; k < angles_; ++k) {
    const float rho = fy * sines_[k] + fx * cosines_[k];
    // The + 1 reports every line above, never below, its exact distance.
    const int row = static_cast<int>((rho - rowMin_) / rowStep_) + 1;
    binOfAngle_[k] = std::clamp(row, 0, rows_ - 1);
  }
  int* column = votes_.get();
  for (int k = 0; k < angles_; ++k, column += rows_) ++column[binOfAngle_[k]];
}

void LineHough::Peak(int* row, int* angle) const {
  int best = 0;
  *row = 0;
  *angle = 0;
  for (int k = 0; k < angles_; ++k)
    for (int i = 0; i < rows_; ++i)
      if (Votes(i, k) > best) {
        best = Votes(i, k);
        *row = i;
        *angle = k;
      }
}

int LineHough::SecondPeak(int centre, int angle, int halfWidth) const {
  int best = 0, row = centre;
  for (int i = 0; i < rows_; ++i) {
    if (i >= centre - halfWidth && i <= centre + halfWidth) continue;
    if (Votes(i, angle) > best) {
      best = Votes(i, angle);
      row = i;
    }
  }
  return row;
}

NormalFormLine LineHough::Line(int row, int angle) const {
  const float theta = Theta(angle);
  return NormalFormLine{rowMin_ + static_cast<float>(row) * rowStep_ +
                            static_cast<float>(region_.left) * std::cos(theta) +
                            static_cast<float>(region_.bottom) * std::sin(theta),
                        theta};
}

}  // namespace nxr
