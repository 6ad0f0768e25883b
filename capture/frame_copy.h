// Frame copies from the capture buffers to a caller's pixels: plain, or
// turned by 180 degrees for cameras mounted upside down. Frames are 24-bit
// rows padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nxrcap {

// Bytes of a row of `width` 24-bit pixels, padded to 4.
inline std::size_t FrameStride(int width) {
  return (static_cast<std::size_t>(width < 0 ? 0 : width) * 3 + 3) & ~std::size_t{3};
}
inline std::size_t FrameBytes(int width, int height) {
  return FrameStride(width) * static_cast<std::size_t>(height < 0 ? -height : height);
}

// Copies min(srcBytes, dstBytes) bytes.
void CopyFrame(const std::uint8_t* src, std::size_t srcBytes, std::uint8_t* dst, std::size_t dstBytes);

// Writes the frame turned by 180 degrees: destination pixel (x, r) is
// source pixel (width-1-x, rows-1-r), each pixel's bytes in their order.
// Only whole rows present in both buffers are written.
void CopyFrameRotated180(const std::uint8_t* src, std::size_t srcBytes, std::uint8_t* dst,
                         std::size_t dstBytes, int width, int height);

}  // namespace nxrcap
