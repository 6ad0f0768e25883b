// Presence verification: is there enough luminance contrast along a segment?
#include "nxr/presence.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Coordinates outside the image take the nearest edge pixel, so a segment may run past the border:
// in an image 640 wide, column -3 reads column 0 and column 700 reads 639.
float LuminanceAt(const ImageBuffer* image, int x, int y) {
  x = std::clamp(x, 0, image->width - 1);
  y = std::clamp(y, 0, image->height - 1);
  return ToYiq(nxr::MemoryRow(image, y) + 3 * x).y;
}

// Mode 0 takes the nearest pixel, halves going up (2.5 reads column 3); any other mode blends the
// four pixels around the point.
float Sample(const ImageBuffer* image, float x, float y, int mode) {
  if (mode == 0)
    return LuminanceAt(image, static_cast<int>(std::floor(x + 0.5f)),
                       static_cast<int>(std::floor(y + 0.5f)));
  const int c = static_cast<int>(std::floor(x)), r = static_cast<int>(std::floor(y));
  // The blend also reads column c + 1 and row r + 1, so a point on the last column or row, or
  // outside the image, takes a single pixel instead.
  if (c < 0 || c >= image->width - 1 || r < 0 || r >= image->height - 1)
    return LuminanceAt(image, c, r);
  const float l00 = LuminanceAt(image, c, r), l10 = LuminanceAt(image, c + 1, r);
  const float l01 = LuminanceAt(image, c, r + 1), l11 = LuminanceAt(image, c + 1, r + 1);
  const float fx = x - c, fy = y - r;
  return l00 + fx * (l10 - l00) + fy * (l01 - l00) + fx * fy * (l11 - l10 - l01 + l00);
}

}  // namespace

int NXR_PresenceVerificationAlongLineSegment(ImageBuffer* image, NXR_POINT_2Df first,
                                             NXR_POINT_2Df second, float threshold,
                                             int interpolationMode, float* firstValue,
                                             float* lastValue, int* present) try {
  nxr::SetStatus(present, 0);
  if (const int s = nxr::CheckImage(image)) return s;
  const float dx = second.x - first.x, dy = second.y - first.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Far coordinates are refused before the count can overflow.
  if (!(length >= 0.0f) || length > 1e8f) return NXR_INVALID_PARAMETER;
  // Samples lie more than one pixel apart, at most one and a half: length 10 gives 10 samples,
  // 10/9 apart. Requiring three below also keeps the divisor n - 1 above zero.
  const int n = static_cast<int>(std::ceil(length));
  if (n < 3 || threshold < 0.0f || threshold > 255.0f ||
      static_cast<unsigned>(interpolationMode) > 1)
    return NXR_INVALID_PARAMETER;
  std::vector<float> samples;
  try {
    samples.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    samples[i] = Sample(image, first.x + t * dx, first.y + t * dy, interpolationMode);
  }
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  if (firstValue) *firstValue = samples.front();
  if (lastValue) *lastValue = samples.back();
  // The range over all samples decides, not the two ends: 50, 200, 50 gives 150 although first and
  // last agree.
  nxr::SetStatus(present, *hi - *lo >= threshold ? 1 : 0);
  return 0;
} NXR_CATCH_AS_STATUS
