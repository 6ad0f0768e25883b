// Pixel formats of Video4Linux2 devices turned into the frames the capture
// library hands on: 24-bit blue-green-red rows, padded to 4 bytes,
// bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nxrcap::v4l2 {

// Bits per pixel a format is listed with (compressed formats with the 24
// bits they decode to); 0 for a format the backend cannot convert.
int ConvertibleBits(std::uint32_t fourcc);
bool IsCompressed(std::uint32_t fourcc);

// Least bytes a source row of an uncompressed format has at this width.
std::size_t MinRowBytes(std::uint32_t fourcc, int width);

// Converts one top-down uncompressed frame into dst, which holds
// FrameBytes(width, height). False, with dst left unspecified, when the
// source holds fewer than `height` rows of `srcStride` bytes.
bool ConvertRaw(std::uint32_t fourcc, const std::uint8_t* src, std::size_t srcBytes, std::size_t srcStride,
                int width, int height, std::uint8_t* dst);

// Decodes one Motion-JPEG frame into dst (as ConvertRaw). False when it is
// no JPEG, is damaged, or has another size than width x height. Frames
// without Huffman tables use the standard ones, as such cameras expect.
bool DecodeMjpeg(const std::uint8_t* src, std::size_t srcBytes, int width, int height, std::uint8_t* dst);

}  // namespace nxrcap::v4l2
