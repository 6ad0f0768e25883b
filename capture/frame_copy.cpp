// Frame copy kernels: one block copy, or one pass over the pixels that
// reverses row order and pixel order at once.
#include "frame_copy.h"

#include <algorithm>
#include <cstring>

namespace nxrcap {

void CopyFrame(const std::uint8_t* src, std::size_t srcBytes, std::uint8_t* dst, std::size_t dstBytes) {
  std::memcpy(dst, src, std::min(srcBytes, dstBytes));
}

namespace {

// Reverses the pixel order of one row, keeping each pixel's bytes.
void ReverseRow(const std::uint8_t* src, std::uint8_t* dst, int width) {
  const std::uint8_t* s = src + static_cast<std::size_t>(width) * 3;
  for (int x = 0; x < width; ++x) {
    s -= 3;
    dst[0] = s[0];
    dst[1] = s[1];
    dst[2] = s[2];
    dst += 3;
  }
}

}  // namespace

void CopyFrameRotated180(const std::uint8_t* src, std::size_t srcBytes, std::uint8_t* dst,
                         std::size_t dstBytes, int width, int height) {
  if (width <= 0) return;
  const std::size_t stride = FrameStride(width);
  const std::size_t absHeight = static_cast<std::size_t>(height < 0 ? -height : height);
  const std::size_t rows = std::min({absHeight, srcBytes / stride, dstBytes / stride});
  for (std::size_t r = 0; r < rows; ++r)
    ReverseRow(src + (rows - 1 - r) * stride, dst + r * stride, width);
}

}  // namespace nxrcap
