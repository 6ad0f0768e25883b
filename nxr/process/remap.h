// Shared by the enhancement and filter sources: the luminance change that
// keeps a pixel's chroma (through Y, I and Q), byte conversion, and the
// preamble checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "nxr/core/allocation.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"

namespace nxr::process {

struct Yiq {
  float y, i, q;
};

// From a pixel stored blue, green, red.
inline Yiq ToYiq(const std::uint8_t* bgr) {
  const float r = bgr[2], g = bgr[1], b = bgr[0];
  return {0.299f * r + 0.587f * g + 0.114f * b, 0.596f * r - 0.275f * g - 0.321f * b,
          0.212f * r - 0.523f * g + 0.311f * b};
}

// The luminances a pixel of this chroma can take with every channel inside
// 0..255.
struct LuminanceBounds {
  float lower, upper;
};
inline LuminanceBounds BoundsOf(float i, float q) {
  const float cR = 0.956f * i + 0.62f * q;
  const float cG = -0.272f * i - 0.647f * q;
  const float cB = -1.108f * i + 1.705f * q;
  return {std::max({-cR, -cG, -cB}), std::min({255.0f - cR, 255.0f - cG, 255.0f - cB})};
}

// Truncated toward zero and limited to a byte.
inline std::uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// The channels of the pixel of luminance y and the given chroma.
inline std::uint8_t RedOf(float y, float i, float q) { return ToByte((0.956f * i + y) + 0.62f * q); }
inline std::uint8_t GreenOf(float y, float i, float q) { return ToByte((y - 0.272f * i) - 0.647f * q); }
inline std::uint8_t BlueOf(float y, float i, float q) { return ToByte((y - 1.108f * i) + 1.705f * q); }

// Writes the pixel of luminance y and the given chroma.
inline void StoreYiq(std::uint8_t* bgr, float y, float i, float q) {
  bgr[2] = RedOf(y, i, q);
  bgr[1] = GreenOf(y, i, q);
  bgr[0] = BlueOf(y, i, q);
}

inline float ClampLowerThenUpper(float y, const LuminanceBounds& b) {
  if (y < b.lower) y = b.lower;
  if (y > b.upper) y = b.upper;
  return y;
}
inline float ClampUpperThenLower(float y, const LuminanceBounds& b) {
  if (y > b.upper) y = b.upper;
  if (y < b.lower) y = b.lower;
  return y;
}

inline bool SameSize(const ImageBuffer* a, const ImageBuffer* b) {
  return a->width == b->width && a->height == b->height;
}

inline std::size_t PlaneSize(const ImageBuffer* image) {
  return static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
}

}  // namespace nxr::process
