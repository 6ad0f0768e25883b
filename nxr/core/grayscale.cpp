// Grayscale variables: selector values per colour and per region of an image.
#include "nxr/grayscale.h"

#include "nxr/core/grayscale.h"

#include <algorithm>
#include <cmath>

#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"

namespace nxr {
namespace {

// Single-precision value of a selector known to be in 0..7.
inline float SelectorValue(int selector, float r, float g, float b) {
  switch (selector) {
    case NXR_GRAY_GREEN: return g;
    case NXR_GRAY_BLUE: return b;
    case NXR_GRAY_LUMINANCE: return 0.299f * r + 0.587f * g + 0.114f * b;
    case NXR_GRAY_INTENSITY: return (r + g + b) / 3.0f;
    case NXR_GRAY_HUE:
    case NXR_GRAY_SATURATION: {
      float hue, lightness, saturation;
      ComputeHls(r, g, b, &hue, &lightness, &saturation);
      return (selector == NXR_GRAY_HUE ? hue : saturation) * 255.0f;
    }
    default: return r;  // 0 and 4
  }
}

bool ValidSelector(int selector) { return static_cast<unsigned>(selector) <= NXR_GRAY_SATURATION; }

}  // namespace

void ComputeHls(float r, float g, float b, float* hue, float* lightness, float* saturation) {
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  *lightness = (hi + lo) * 0.5f;
  if (hi == lo) {
    *hue = 0.0f;
    *saturation = 0.0f;
    return;
  }
  // The channels are not scaled to 0..1 first, so for all but the darkest
  // pixels the second form applies.
  const float d = hi - lo;
  float s = *lightness <= 0.5f ? std::fabs(d / (hi + lo)) : std::fabs(d / (2.0f - hi - lo));
  *saturation = s > 1.0f ? 1.0f : s;
  float h;
  if (r == hi)
    h = (g - b) / d;
  else if (g == hi)
    h = (b - r) / d + 2.0f;
  else
    h = (r - g) / d + 4.0f;
  if (h < 0.0f) h += 6.0f;
  *hue = h / 6.0f;
}

int ConvertRoiToGrayscalePlane(ImageBuffer* image, int selector, float* plane, const ROI* roi) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!image || !roi) return NXR_NULL_IMAGE;
  if (!ValidSelector(selector)) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (!plane) return NXR_NULL_DATA;
  // Entries outside the image do not exist in the plane: clip rather than
  // write past it.
  const int left = std::max(roi->left, 0), right = std::min(roi->right, image->width - 1);
  const int bottom = std::max(roi->bottom, 0), top = std::min(roi->top, image->height - 1);
  for (int y = bottom; y <= top; ++y) {
    const std::uint8_t* row = MemoryRow(image, y);
    float* out = plane + static_cast<std::ptrdiff_t>(y) * image->width;
    for (int x = left; x <= right; ++x) {
      const std::uint8_t* p = row + 3 * x;
      out[x] = SelectorValue(selector, p[2], p[1], p[0]);
    }
  }
  return NXR_OK;
}

}  // namespace nxr

using nxr::SetStatus;

int NXR_ComputeGrayscaleVariableVectorRef(ImageBuffer* image, int selector, float* plane, ROI* roi) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!roi) return NXR_NULL_IMAGE;
  const ROI region = *roi;
  return nxr::ConvertRoiToGrayscalePlane(image, selector, plane, &region);
}

float NXR_GetCorrespondingGrayscaleValue(const RgbColor* color, int selector, int* status) {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  if (!color) {
    SetStatus(status, NXR_NULL_IMAGE);
    return 0.0f;
  }
  if (!nxr::ValidSelector(selector)) {
    SetStatus(status, NXR_INVALID_GRAYSCALE_VARIABLE);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  if (selector == NXR_GRAY_LUMINANCE)
    return static_cast<float>(0.299 * color->R + 0.587 * color->G + 0.114 * color->B);
  return nxr::SelectorValue(selector, color->R, color->G, color->B);
}

int NXR_ComputeHLSFromRGB(const RgbColor* color, float* hue, float* lightness, float* saturation) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !hue || !lightness || !saturation) return NXR_NULL_IMAGE;
  nxr::ComputeHls(color->R, color->G, color->B, hue, lightness, saturation);
  return NXR_OK;
}

int NXR_ComputeIntensityFromRGB(const RgbColor* color, float* intensity) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !intensity) return NXR_NULL_IMAGE;
  *intensity = static_cast<float>((static_cast<double>(color->R) + color->G + color->B) / 3.0);
  return NXR_OK;
}

int NXR_ComputeLuminanceFromRGB(const RgbColor* color, float* luminance) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !luminance) return NXR_NULL_IMAGE;
  *luminance = static_cast<float>(0.299 * color->R + 0.587 * color->G + 0.114 * color->B);
  return NXR_OK;
}
