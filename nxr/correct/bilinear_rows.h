// The per-frame bilinear correction's rows for tables whose corners are a
// pixel right and a row up of each other (every computed table): a row of
// output pixels from their source positions. distortion.cpp has the
// version compiled for each instruction set through the vector clones;
// this is the one written by hand for AVX2, giving the same bytes.
#pragma once

#include <cstdint>

namespace nxr::correct {

// A computed table's source position of one output pixel, from which its
// corner, fractions and outside flag are worked out again exactly as the
// table computation made them; half the bytes of a compact entry, which
// matters because the per-frame correction is limited by memory traffic.
// Inside positions have 0 <= sx < width - 1 and 0 <= sy < height - 1;
// outside pixels hold (-1, -1), and no position is anything else.
struct BilinearPosition {
  float sx, sy;
};

// The pixels of count outputs from their positions into out (3 count
// bytes, blue, green, red), for processors with AVX2: channel by channel,
// A + (B - A) fx + (C - A) fy + (D + A - B - C) fxy of the corners A (at
// the floor of the position), B (right of A), C (above A) and D, limited to
// 0..255 (as _mm_min_ps then _mm_max_ps) and truncated; its first channel
// in all three when grey; the low three bytes of fillWord outside. The
// same bytes as the correction's clones make, eight pixels at a time, each
// pixel's corners read as two eight-byte loads. src holds the rows of
// stride bytes the positions lie in and 8 readable bytes after them;
// scratch has room for count words.
void PositionRowAvx2(const std::uint8_t* src, int stride, const BilinearPosition* positions,
                     int count, std::uint32_t fillWord, bool grey, std::uint32_t* scratch,
                     std::uint8_t* out);

}  // namespace nxr::correct
