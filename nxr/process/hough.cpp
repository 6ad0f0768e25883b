// Hough transform of the gradient magnitude inside a region of interest:
// the strongest straight edge line in normal form. The accumulator and its
// tables belong to one call.
#include "nxr/hough.h"

#include <algorithm>
#include <cmath>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/row_bands.h"
#include "nxr/kernels/gradient.h"
#include "nxr/kernels/line_hough.h"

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

constexpr int kMinRowsPerBand = 16;

// The gradient magnitude of the ROI's samples (rows of the ROI's width, its
// bottom row first) with the largest of each block of
// kGradientBlockColumns of a row: what a gradient of the whole image holds
// there, made from three grey rows at a time, so that neither the image's
// grey plane nor its other rows are ever made. Row bands over the library's
// threads, each with its own rows. Status 0 or 5.
int RoiMagnitudes(ImageBuffer* image, const ROI& r, int variable, int edgeOperator, float* magnitude,
                  float* maxima) {
  nxr::GradientMagnitudeRows gradient;
  if (const int s = gradient.Prepare(edgeOperator)) return s;
  const int w = image->width, h = image->height;
  const int width = r.right - r.left + 1, blocks = nxr::GradientBlocksPerRow(width);
  // The whole-image gradient leaves the image's edge rows and columns 0.
  const int first = std::max(r.left, 1), last = std::min(r.right, w - 2);
  const int greyLeft = first - 1, greyRight = last + 1;
  const nxr::RowBands bands(r.top - r.bottom + 1, kMinRowsPerBand);
  std::size_t scratchSize = 0;
  if (!nxr::ElementCount(bands.count(), 4LL * w, sizeof(float), &scratchSize)) return NXR_OUT_OF_MEMORY;
  auto scratch = nxr::NewArrayOrNull<float>(scratchSize);
  if (!scratch) return NXR_OUT_OF_MEMORY;
  nxr::RunRowBands(bands, [&](int band, nxr::RowBand rows) {
    float* ring = scratch.get() + static_cast<std::size_t>(band) * 4 * w;  // grey row y in ring y % 3
    float* full = ring + 3 * static_cast<std::size_t>(w);
    int held[3] = {-1, -1, -1};
    auto grey = [&](int y) {
      float* row = ring + static_cast<std::size_t>(y % 3) * w;
      if (held[y % 3] != y) {
        nxr::ConvertRowSpanToGrayscale(*image, variable, y, greyLeft, greyRight, row + greyLeft);
        held[y % 3] = y;
      }
      return row;
    };
    for (int i = rows.first; i < rows.end; ++i) {
      const int y = r.bottom + i;
      float* out = magnitude + static_cast<std::size_t>(i) * width;
      if (y > 0 && y < h - 1) {
        gradient.Row(grey(y - 1), grey(y), grey(y + 1), full, first, last);
        std::fill(out, out + (first - r.left), 0.0f);
        std::copy(full + first, full + last + 1, out + (first - r.left));
        std::fill(out + (last - r.left + 1), out + width, 0.0f);
      } else {
        std::fill(out, out + width, 0.0f);
      }
      nxr::GradientRowBlockMaxima(out, width, maxima + static_cast<std::size_t>(i) * blocks);
    }
  });
  return 0;
}

// The ROI's magnitudes with their blocks' maxima, which let a search for
// strong samples pass over flat blocks. Magnitudes are never negative or
// NaN.
class Strengths {
 public:
  Strengths(const float* magnitude, const float* blockMaxima, const ROI& roi)
      : magnitude_(magnitude), maxima_(blockMaxima), roi_(roi), width_(roi.right - roi.left + 1),
        height_(roi.top - roi.bottom + 1), blocks_(nxr::GradientBlocksPerRow(width_)) {}

  float Strongest() const {
    float strongest = 0.0f;
    const std::size_t count = static_cast<std::size_t>(height_) * blocks_;
    for (std::size_t b = 0; b < count; ++b) strongest = std::max(strongest, maxima_[b]);
    return strongest;
  }

  // Into *threshold the larger of `floor` and the at-th smallest magnitude
  // (from 0), into *voters how many samples are at least as strong: the
  // floor alone when more than `at` samples lie at or below it, else the
  // percentile taken among the samples above it. Status 0 or 5.
  int AtLeast(float floor, std::size_t at, float* threshold, std::size_t* voters) const {
    std::size_t above = 0, equal = 0;
    ForEachBlock([&](const float* m, int, int from, int to, float largest) {
      if (largest >= floor)
        for (int x = from; x <= to; ++x) {
          above += std::fabs(m[x]) > floor;
          equal += std::fabs(m[x]) == floor;
        }
    });
    const std::size_t atOrBelow = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) - above;
    if (atOrBelow > at) {
      *threshold = floor;
      *voters = above + equal;
      return 0;
    }
    auto strong = nxr::NewArrayOrNull<float>(above);
    if (!strong) return NXR_OUT_OF_MEMORY;
    std::size_t n = 0;
    ForEachBlock([&](const float* m, int, int from, int to, float largest) {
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

  // f(x, y) for each sample at least as strong as the threshold, in rows,
  // in image coordinates.
  template <class F>
  void ForEachAtLeast(float threshold, F f) const {
    ForEachBlock([&](const float* m, int i, int from, int to, float largest) {
      if (largest >= threshold)
        for (int x = from; x <= to; ++x)
          if (std::fabs(m[x]) >= threshold) f(roi_.left + x, roi_.bottom + i);
    });
  }

 private:
  // visit(row, i, from, to, largest) for each block of each row i of the
  // ROI: its columns from .. to and their largest magnitude.
  template <class Visit>
  void ForEachBlock(Visit visit) const {
    constexpr int kColumns = nxr::kGradientBlockColumns;
    for (int i = 0; i < height_; ++i) {
      const float* row = magnitude_ + static_cast<std::size_t>(i) * width_;
      const float* largest = maxima_ + static_cast<std::size_t>(i) * blocks_;
      for (int b = 0; b < blocks_; ++b) {
        const int from = b * kColumns;
        visit(row, i, from, std::min(from + kColumns, width_) - 1, largest[b]);
      }
    }
  }

  const float* magnitude_;
  const float* maxima_;
  ROI roi_;
  int width_, height_, blocks_;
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

  std::size_t planeSize = 0, blockCount = 0;
  const int width = r.right - r.left + 1, height = r.top - r.bottom + 1;
  if (!nxr::ElementCount(width, height, sizeof(float), &planeSize) ||
      !nxr::ElementCount(height, nxr::GradientBlocksPerRow(width), sizeof(float), &blockCount))
    return NXR_OUT_OF_MEMORY;
  auto magnitude = nxr::NewArrayOrNull<float>(planeSize), blockMaxima = nxr::NewArrayOrNull<float>(blockCount);
  if (!magnitude || !blockMaxima) return NXR_OUT_OF_MEMORY;
  if (const int s = RoiMagnitudes(image, r, grayscaleVariable, edgeOperator, magnitude.get(), blockMaxima.get()))
    return s;

  const Strengths strengths{magnitude.get(), blockMaxima.get(), r};
  const float strongest = strengths.Strongest();
  if (!(strongest > 0.0f)) return NXR_NO_EDGE_FOUND;
  // Voting threshold: a fraction of the strongest magnitude, but never below
  // the 60th percentile, so at most the upper 40 percent (and ties) vote.
  const auto at = static_cast<std::size_t>(static_cast<float>(planeSize) * 0.6f);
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
