// The general median's per-row kernels for each instruction set, all giving
// the same results: the window place of each 3 x 3 window's median, and
// each pixel remapped to the luminance its chroma allows, as a chosen
// sample is written. The filter takes the widest the processor runs; the
// tests compare each with the portable one.
#pragma once

#include <cstdint>

namespace nxr::process {

// For the pixels x0 .. x0 + count - 1 (count at most kMedianChunk) of a row,
// the window place (0..8: rows from the lower one, each left to right) of
// the sixth-smallest luminance of each 3 x 3 window, from the luminance rows
// below, at and above it. Reads columns x0 - 1 .. x0 + count.
using SixthSelector = void (*)(const float* rowBelow, const float* row, const float* rowAbove, int x0,
                             int count, std::uint8_t* place);
void SelectSixthPortable(const float* rowBelow, const float* row, const float* rowAbove, int x0,
                         int count, std::uint8_t* place);
void SelectSixthAvx2(const float* rowBelow, const float* row, const float* rowAbove, int x0,
                     int count, std::uint8_t* place);
void SelectSixthAvx512(const float* rowBelow, const float* row, const float* rowAbove, int x0,
                       int count, std::uint8_t* place);

// Each of count pixels (blue, green, red) with its luminance limited to
// what its chroma allows, as the median writes a chosen sample, packed
// blue, green, red in the three low bytes of words[j], and its luminance in
// luminance[j].
using RowRemap = void (*)(const std::uint8_t* bgr, int count, std::uint32_t* words, float* luminance);
void RemapRowPortable(const std::uint8_t* bgr, int count, std::uint32_t* words, float* luminance);
void RemapRowAvx2(const std::uint8_t* bgr, int count, std::uint32_t* words, float* luminance);

}  // namespace nxr::process
