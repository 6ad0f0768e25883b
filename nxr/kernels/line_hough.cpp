// The line-Hough accumulator.
#include "nxr/kernels/line_hough.h"

#include <algorithm>
#include <cmath>

#include "nxr/core/allocation.h"
#include "nxr/core/dispatch.h"

namespace nxr {
namespace {

// Samples whose rows are worked out at once for one angle: their rows stay
// in the first-level cache until they are counted.
constexpr std::size_t kChunk = 2048;

// The distance row of each sample at one angle, and the lowest and highest
// of them into *low and *high. Each clone works across samples and keeps
// every sample's operations in source order, so all give the rows a
// sample-by-sample loop gives.
NXR_VECTOR_KERNEL(void, RowsAtAngle, (const float* __restrict xs, const float* __restrict ys, std::size_t n,
                  float sine, float cosine, float rowMin, float rowStep, int lastRow, int* __restrict rows, int* low,
                  int* high),
                  (xs, ys, n, sine, cosine, rowMin, rowStep, lastRow, rows, low, high)) {
  int lo = lastRow, hi = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float rho = ys[i] * sine + xs[i] * cosine;
    // The + 1 reports every line above, never below, its exact distance.
    const int row = std::clamp(static_cast<int>((rho - rowMin) / rowStep) + 1, 0, lastRow);
    rows[i] = row;
    lo = std::min(lo, row);
    hi = std::max(hi, row);
  }
  *low = std::min(*low, lo);
  *high = std::max(*high, hi);
}

// The largest count of rows low .. high.
NXR_VECTOR_KERNEL(int, LargestCount, (const int* column, int low, int high),
                  (column, low, high)) {
  int largest = 0;
  for (int i = low; i <= high; ++i) largest = std::max(largest, column[i]);
  return largest;
}

// One vote for each row. Samples next to each other in the list mostly
// fall in one row, so four runs of the list are counted side by side:
// each count then waits less for the one before it.
void CountRows(const int* rows, std::size_t n, int* column) {
  const std::size_t quarter = n / 4;
  const int* a = rows;
  const int* b = a + quarter;
  const int* c = b + quarter;
  const int* d = c + quarter;
  for (std::size_t i = 0; i < quarter; ++i) {
    ++column[a[i]];
    ++column[b[i]];
    ++column[c[i]];
    ++column[d[i]];
  }
  for (std::size_t i = 4 * quarter; i < n; ++i) ++column[rows[i]];
}

}  // namespace

int LineHough::Build(const ROI& region, int angleCount, int distancesPerPixel, std::size_t samples) {
  region_ = region;
  angles_ = angleCount;
  const float w = static_cast<float>(region.right - region.left + 1);
  const float h = static_cast<float>(region.top - region.bottom + 1);
  const float diagonal = std::sqrt(w * w + h * h);
  rows_ = distancesPerPixel * static_cast<int>(diagonal);
  rowMin_ = -diagonal;
  rowStep_ = 2.0f * diagonal / static_cast<float>(rows_ - 1);
  samples_ = 0;
  low_ = rows_ - 1;
  high_ = 0;
  peakRow_ = peakAngle_ = peakVotes_ = 0;
  if (!TryAssign(xs_, samples) || !TryAssign(ys_, samples) ||
      !TryAssign(column_, static_cast<std::size_t>(rows_)) ||
      !TryAssign(rowOfSample_, std::min(samples, kChunk)) ||
      !TryAssign(sines_, static_cast<std::size_t>(angles_)) ||
      !TryAssign(cosines_, static_cast<std::size_t>(angles_)))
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
  if (samples_ == xs_.size()) return;
  xs_[samples_] = static_cast<float>(x - region_.left);
  ys_[samples_] = static_cast<float>(y - region_.bottom);
  ++samples_;
}

int LineHough::CountAngle(int k, int* best) {
  // The column still holds the rows low_ .. high_ of the angle counted
  // before; every other row is 0.
  if (low_ <= high_) std::fill(column_.begin() + low_, column_.begin() + high_ + 1, 0);
  low_ = rows_ - 1;
  high_ = 0;
  for (std::size_t first = 0; first < samples_; first += kChunk) {
    const std::size_t n = std::min(kChunk, samples_ - first);
    RowsAtAngle(xs_.data() + first, ys_.data() + first, n, sines_[k], cosines_[k], rowMin_, rowStep_,
                rows_ - 1, rowOfSample_.data(), &low_, &high_);
    CountRows(rowOfSample_.data(), n, column_.data());
  }
  *best = 0;
  if (samples_ == 0) return 0;
  // The first of the strongest rows, found a block at a time.
  const int largest = LargestCount(column_.data(), low_, high_);
  int row = low_;
  constexpr int kBlock = 16;
  for (; row + kBlock <= high_ + 1; row += kBlock) {
    bool holds = false;
    for (int i = 0; i < kBlock; ++i) holds |= column_[row + i] == largest;
    if (holds) break;
  }
  while (column_[row] != largest) ++row;
  *best = row;
  return largest;
}

void LineHough::Count() {
  peakRow_ = peakAngle_ = peakVotes_ = 0;
  for (int k = 0; k < angles_; ++k) {
    int row = 0;
    const int votes = CountAngle(k, &row);
    if (votes > peakVotes_) {
      peakVotes_ = votes;
      peakRow_ = row;
      peakAngle_ = k;
    }
  }
}

void LineHough::Peak(int* row, int* angle, int* votes) const {
  *row = peakRow_;
  *angle = peakAngle_;
  *votes = peakVotes_;
}

int LineHough::SecondPeak(int centre, int angle, int halfWidth, int* votes) {
  int unused = 0;
  CountAngle(angle, &unused);
  int best = 0, row = centre;
  for (int i = 0; i < rows_; ++i) {
    if (i >= centre - halfWidth && i <= centre + halfWidth) continue;
    if (column_[i] > best) {
      best = column_[i];
      row = i;
    }
  }
  *votes = column_[row];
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
