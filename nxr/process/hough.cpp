// Hough transform of the gradient magnitude inside a region of interest:
// the strongest straight edge line in normal form. The accumulator and its
// tables belong to one call.
#include "nxr/hough.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/kernels/gradient.h"
#include "nxr/kernels/line_hough.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

constexpr int kAngles = 720;

// Puts the corners in order in place; 20, 45 or 46 as the checks say.
int NormaliseRoi(ROI* roi) {
  if (!roi) return NXR_NULL_IMAGE;
  if (roi->right < roi->left) std::swap(roi->left, roi->right);
  if (roi->top < roi->bottom) std::swap(roi->top, roi->bottom);
  if (static_cast<long long>(roi->right) - roi->left < 10) return NXR_ROI_TOO_NARROW;
  if (static_cast<long long>(roi->top) - roi->bottom < 10) return NXR_ROI_TOO_LOW;
  return 0;
}

// The ROI clipped to the image, so that no voter lies outside it; the size
// checks apply again to what is left.
int ClipRoi(const ImageBuffer* image, const ROI& roi, ROI* clipped) {
  *clipped = ROI{std::max(roi.left, 0), std::min(roi.top, image->height - 1),
                 std::min(roi.right, image->width - 1), std::max(roi.bottom, 0)};
  if (static_cast<long long>(clipped->right) - clipped->left < 10) return NXR_ROI_TOO_NARROW;
  if (static_cast<long long>(clipped->top) - clipped->bottom < 10) return NXR_ROI_TOO_LOW;
  return 0;
}

// The ROI's gradient magnitudes with the largest of each block of a row,
// which lets a search for strong samples pass over flat blocks; a block's
// largest covers its columns outside the ROI too, so it bounds the ROI's
// part from above. Magnitudes are never negative or NaN.
class Strengths {
 public:
  Strengths(const float* magnitude, const float* blockMaxima, int width, const ROI& roi)
      : magnitude_(magnitude), maxima_(blockMaxima), width_(width), blocks_(nxr::GradientBlocksPerRow(width)),
        roi_(roi) {}

  float Strongest() const {
    float strongest = 0.0f;
    ForEachBlock([&](const float* m, int, int from, int to, float largest, bool whole) {
      if (whole) {
        strongest = std::max(strongest, largest);
        return;
      }
      for (int x = from; x <= to; ++x) strongest = std::max(strongest, std::fabs(m[x]));
    });
    return strongest;
  }

  // Into *threshold the larger of `floor` and the at-th smallest magnitude
  // (from 0), into *voters how many samples are at least as strong: the
  // floor alone when more than `at` samples lie at or below it, else the
  // percentile taken among the samples above it. Status 0 or 5.
  int AtLeast(float floor, std::size_t at, float* threshold, std::size_t* voters) const {
    std::size_t above = 0, equal = 0;
    ForEachBlock([&](const float* m, int, int from, int to, float largest, bool) {
      if (largest >= floor)
        for (int x = from; x <= to; ++x) {
          above += std::fabs(m[x]) > floor;
          equal += std::fabs(m[x]) == floor;
        }
    });
    const std::size_t atOrBelow = Count() - above;
    if (atOrBelow > at) {
      *threshold = floor;
      *voters = above + equal;
      return 0;
    }
    auto strong = nxr::NewArrayOrNull<float>(above);
    if (!strong) return NXR_OUT_OF_MEMORY;
    std::size_t n = 0;
    ForEachBlock([&](const float* m, int, int from, int to, float largest, bool) {
      if (largest > floor)
        for (int x = from; x <= to; ++x)
          if (std::fabs(m[x]) > floor) strong[n++] = std::fabs(m[x]);
    });
    const std::size_t k = at - atOrBelow;
    std::nth_element(strong.get(), strong.get() + k, strong.get() + above);
    *threshold = strong[k];
    *voters = above - k + static_cast<std::size_t>(std::count(strong.get(), strong.get() + k, strong[k]));
    return 0;
  }

  // f(x, y) for each sample at least as strong as the threshold, in rows.
  template <class F>
  void ForEachAtLeast(float threshold, F f) const {
    ForEachBlock([&](const float* m, int y, int from, int to, float largest, bool) {
      if (largest >= threshold)
        for (int x = from; x <= to; ++x)
          if (std::fabs(m[x]) >= threshold) f(x, y);
    });
  }

 private:
  std::size_t Count() const {
    return static_cast<std::size_t>(roi_.right - roi_.left + 1) * static_cast<std::size_t>(roi_.top - roi_.bottom + 1);
  }

  // visit(row, y, from, to, largest, whole) for each block of each ROI row:
  // its columns from .. to inside the ROI, the block's largest magnitude and
  // whether the ROI holds the whole block.
  template <class Visit>
  void ForEachBlock(Visit visit) const {
    constexpr int kColumns = nxr::kGradientBlockColumns;
    for (int y = roi_.bottom; y <= roi_.top; ++y) {
      const float* row = magnitude_ + static_cast<std::size_t>(y) * width_;
      const float* largest = maxima_ + static_cast<std::size_t>(y) * blocks_;
      for (int b = roi_.left / kColumns; b <= roi_.right / kColumns; ++b) {
        const int begin = b * kColumns, end = std::min(begin + kColumns, width_) - 1;
        const int from = std::max(begin, roi_.left), to = std::min(end, roi_.right);
        visit(row, y, from, to, largest[b], from == begin && to == end);
      }
    }
  }

  const float* magnitude_;
  const float* maxima_;
  int width_, blocks_;
  ROI roi_;
};

}  // namespace

int NXR_HoughTransform_FindLine(ImageBuffer* image, ROI* roi, int grayscaleVariable,
                                int edgeOperator, float fraction, NormalFormLine* line) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (const int s = NormaliseRoi(roi)) return s;
  if (static_cast<unsigned>(grayscaleVariable) > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (static_cast<unsigned>(edgeOperator) > 3 || !(fraction >= 0.0f && fraction <= 1.0f))
    return NXR_INVALID_PARAMETER;
  if (!line) return NXR_NULL_IMAGE;
  *line = NormalFormLine{0.0f, 0.0f};
  ROI r;
  if (const int s = ClipRoi(image, *roi, &r)) return s;

  const int w = image->width;
  const std::size_t size = PlaneSize(image);
  std::size_t blockCount = 0;
  std::vector<float> blockMaxima;
  auto scalar = nxr::NewArrayOrNull<float>(size), magnitude = nxr::NewArrayOrNull<float>(size);
  if (!scalar || !magnitude ||
      !nxr::ElementCount(image->height, nxr::GradientBlocksPerRow(w), sizeof(float), &blockCount) ||
      !nxr::TryAssign(blockMaxima, blockCount))
    return NXR_OUT_OF_MEMORY;
  const ROI whole{0, image->height - 1, w - 1, 0};
  if (const int s = nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, scalar.get(), &whole))
    return s;
  const nxr::GradientPlanes out{magnitude.get(), nullptr, nullptr, nullptr, 0, 0, blockMaxima.data()};
  if (const int s = nxr::ComputeGradient(edgeOperator, image, whole, out, scalar.get(), 0))
    return s;
  scalar.reset();

  const Strengths strengths{magnitude.get(), blockMaxima.data(), w, r};
  const float strongest = strengths.Strongest();
  if (!(strongest > 0.0f)) return NXR_NO_EDGE_FOUND;
  // Voting threshold: a fraction of the strongest magnitude, but never below
  // the 60th percentile, so at most the upper 40 percent (and ties) vote.
  const std::size_t voters = static_cast<std::size_t>(r.right - r.left + 1) *
                             static_cast<std::size_t>(r.top - r.bottom + 1);
  const auto at = static_cast<std::size_t>(static_cast<float>(voters) * 0.6f);
  float threshold = 0.0f;
  std::size_t count = 0;
  if (const int s = strengths.AtLeast(fraction * strongest, at, &threshold, &count)) return s;

  nxr::LineHough lines;
  if (lines.Build(r, kAngles, 3, count) != 0) return NXR_OUT_OF_MEMORY;
  strengths.ForEachAtLeast(threshold, [&](int x, int y) { lines.Vote(x, y); });
  lines.Count();
  int row = 0, angle = 0, votes = 0;
  lines.Peak(&row, &angle, &votes);
  *line = lines.Line(row, angle);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_HoughTransform_FindCircleOfSpecifiedRadius(ImageBuffer* image, ROI* roi, float /*radius*/,
                                                   int /*reserved*/, float* result) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (const int s = NormaliseRoi(roi)) return s;
  if (!result) return NXR_NULL_IMAGE;
  result[0] = 0.0f, result[1] = 0.0f;
  return 0;
} NXR_CATCH_AS_STATUS
