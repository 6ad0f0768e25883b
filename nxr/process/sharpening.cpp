// Noise reduction and sharpening on the luminance of 3 x 3 neighbourhoods.
#include <algorithm>
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/filters.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// 8 x centre minus the eight neighbours.
inline float SharpeningResponse(const float* below, const float* at, const float* above, int x) {
  // The weights sum to zero, so a flat neighbourhood gives 0; a centre of 110 among eight 100s
  // gives 80. Reads columns x - 1 to x + 1 of all three rows, so x must stay off the border.
  return 8.0f * at[x] - (below[x - 1] + below[x] + below[x + 1] + at[x - 1] + at[x + 1] +
                         above[x - 1] + above[x] + above[x + 1]);
}

// Colour sharpening: the luminance moves by strength x L, stopped by the
// bound on the side it moves to.
void SharpenColour(ImageBuffer* image, const float* plane, float strength) {
  const int w = image->width, h = image->height;
  for (int y = 1; y <= h - 2; ++y) {
    // Neighbours are read from the plane while results go to the image, so pixels already
    // sharpened do not feed into the next ones. Border pixels keep their values, and an image
    // under 3 pixels wide or high is left unchanged.
    const float* at = plane + static_cast<std::size_t>(y) * w;
    std::uint8_t* p = nxr::MemoryRow(image, y) + 3;
    for (int x = 1; x <= w - 2; ++x, p += 3) {
      const float l = SharpeningResponse(at - w, at, at + w, x);
      const Yiq c = ToYiq(p);
      // Past these bounds a channel would be cut off at 0 or 255 when stored, and the pixel's
      // colour would shift.
      const LuminanceBounds b = BoundsOf(c.i, c.q);
      float y2 = c.y + strength * l;
      if (l >= 0.0f)
        y2 = std::min(y2, b.upper);
      else
        y2 = std::max(y2, b.lower);
      StoreYiq(p, y2, c.i, c.q);
    }
  }
}

ROI WholeImage(const ImageBuffer* image) { return ROI{0, image->height - 1, image->width - 1, 0}; }

}  // namespace

int NXR_FastNoiseReductionFilter(ImageBuffer* image, int greyMode, float /*reserved*/,
                                 float threshold, float* plane) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!plane) return NXR_INVALID_PARAMETER;
  const ROI whole = WholeImage(image);
  // In any grey mode but 1 the work ends here: the caller's plane, one float per pixel, is the
  // only output and the image is untouched.
  if (nxr::ConvertRoiToGrayscalePlane(image, 3, plane, &whole) != 0 || greyMode != 1) return 0;
  const int w = image->width, h = image->height;
  for (int y = 1; y <= h - 2; ++y) {
    const float* at = plane + static_cast<std::size_t>(y) * w;
    const float* below = at - w;
    const float* above = at + w;
    std::uint8_t* p = nxr::MemoryRow(image, y) + 3;
    for (int x = 1; x <= w - 2; ++x, p += 3) {
      const float hi = std::max({below[x], at[x - 1], at[x + 1], above[x]});
      const float lo = std::min({below[x], at[x - 1], at[x + 1], above[x]});
      // Where the four direct neighbours differ by less than the threshold, the midpoint of their
      // extremes replaces the pixel whatever its own value, which removes a lone speck: 100, 102,
      // 104, 101 with threshold 10 gives 102. A wider spread is taken as an edge and kept;
      // threshold 0 changes nothing.
      if (threshold > hi - lo) p[0] = p[1] = p[2] = ToByte((hi + lo) * 0.5f);
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_FastImageSharpening(ImageBuffer* image, int greyMode, float strength, float* plane) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!plane) return NXR_INVALID_PARAMETER;
  const ROI whole = WholeImage(image);
  if (nxr::ConvertRoiToGrayscalePlane(image, 3, plane, &whole) != 0) return 0;
  if (greyMode != 1) {
    SharpenColour(image, plane, strength);
    return 0;
  }
  const int w = image->width, h = image->height;
  for (int y = 1; y <= h - 2; ++y) {
    const float* at = plane + static_cast<std::size_t>(y) * w;
    std::uint8_t* p = nxr::MemoryRow(image, y) + 3;
    for (int x = 1; x <= w - 2; ++x, p += 3) {
      const float l = SharpeningResponse(at - w, at, at + w, x);
      // The red byte stands for the pixel's grey level, so the channels are expected to be equal.
      // From 110 with a response of 80, strength 0.5 gives 150, and strength 2 gives 270, stored
      // as 255.
      p[0] = p[1] = p[2] = ToByte(std::trunc(p[2] + strength * l));
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_Sharpen(ImageBuffer* image, float strength) try {
  if (const int s = nxr::CheckImage(image)) return s;
  auto plane = nxr::NewArrayOrNull<float>(PlaneSize(image));
  if (!plane) return NXR_OUT_OF_MEMORY;
  const ROI whole = WholeImage(image);
  nxr::ConvertRoiToGrayscalePlane(image, 3, plane.get(), &whole);
  // Channels are limited to 0..255: keeping only their low eight bits would
  // turn an overshooting white into black.
  SharpenColour(image, plane.get(), strength);
  return 0;
} NXR_CATCH_AS_STATUS
