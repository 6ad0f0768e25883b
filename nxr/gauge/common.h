// Small helpers shared by the gauging sources: constants, angle wrapping,
// the luminance of a pixel and bitmap addressing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "nxr/core/image_buffer.h"
#include "nxr/core/grid_rows.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/kernels/angles.h"

namespace nxr::gauge {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

using nxr::WrapZeroToPi;
using nxr::WrapZeroToTwoPi;

inline std::uint8_t* PixelAt(ImageBuffer* image, int x, int row) {
  return image->bits + static_cast<std::ptrdiff_t>(row) * RowStride(image->width) + 3 * x;
}
inline const std::uint8_t* PixelAt(const ImageBuffer* image, int x, int row) {
  return image->bits + static_cast<std::ptrdiff_t>(row) * RowStride(image->width) + 3 * x;
}

// 0.299 R + 0.587 G + 0.114 B of a pixel stored blue, green, red.
inline float Luminance(const std::uint8_t* bgr) {
  return 0.299f * bgr[2] + 0.587f * bgr[1] + 0.114f * bgr[0];
}

using nxr::GridRow;

inline int Sign(float v) { return v >= 0.0f ? 1 : -1; }

}  // namespace nxr::gauge
