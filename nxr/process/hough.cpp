// Hough transform of the gradient magnitude inside a region of interest:
// the strongest straight edge line in normal form. The accumulator and its
// tables belong to one call.
#include "nxr/hough.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
  auto scalar = nxr::NewArrayOrNull<float>(size), magnitude = nxr::NewArrayOrNull<float>(size);
  if (!scalar || !magnitude) return NXR_OUT_OF_MEMORY;
  const ROI whole{0, image->height - 1, w - 1, 0};
  if (const int s = nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, scalar.get(), &whole))
    return s;
  const nxr::GradientPlanes out{magnitude.get(), nullptr, nullptr, nullptr, 0, 0};
  if (const int s = nxr::ComputeGradient(edgeOperator, image, whole, out, scalar.get(), 0))
    return s;
  scalar.reset();

  nxr::LineHough lines;
  const std::size_t voters = static_cast<std::size_t>(r.right - r.left + 1) *
                             static_cast<std::size_t>(r.top - r.bottom + 1);
  // Every element is written below before the percentile reads it.
  auto magnitudes = nxr::NewArrayOrNull<float>(voters);
  if (lines.Build(r, kAngles, 3) != 0 || !magnitudes) return NXR_OUT_OF_MEMORY;

  // Voting threshold: a fraction of the strongest magnitude, but never below
  // the 60th percentile, so at most the upper 40 percent (and ties) vote.
  float strongest = 0.0f;
  std::size_t n = 0;
  for (int y = r.bottom; y <= r.top; ++y) {
    const float* m = magnitude.get() + static_cast<std::size_t>(y) * w;
    for (int x = r.left; x <= r.right; ++x) {
      const float v = std::fabs(m[x]);
      magnitudes[n++] = v;
      if (v > strongest) strongest = v;
    }
  }
  if (!(strongest > 0.0f)) return NXR_NO_EDGE_FOUND;
  const auto at = static_cast<std::size_t>(static_cast<float>(voters) * 0.6f);
  std::nth_element(magnitudes.get(), magnitudes.get() + at, magnitudes.get() + voters);
  const float threshold = std::max(fraction * strongest, magnitudes[at]);

  for (int y = r.bottom; y <= r.top; ++y) {
    const float* m = magnitude.get() + static_cast<std::size_t>(y) * w;
    for (int x = r.left; x <= r.right; ++x)
      if (std::fabs(m[x]) >= threshold) lines.Vote(x, y);
  }

  int row = 0, angle = 0;
  lines.Peak(&row, &angle);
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
