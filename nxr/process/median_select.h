// The general median's per-row kernels for each instruction set, all giving
// the same results: the window place of each 3 x 3 window's median, and the
// chosen samples gathered and remapped to their limited luminance. The
// filter takes the widest the processor runs; the tests compare each with
// the portable one.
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

// For count pixels (at most kMedianChunk), the sample at byte offset
// offset[place[j]] from window + 3 j, with its luminance limited to what its
// chroma allows, written to out + 3 j. The last sample must have a byte to
// spare after it.
using GatherRemap = void (*)(const std::uint8_t* window, const std::uint8_t* place, int count,
                             const std::int32_t* offset, std::uint8_t* out);
void GatherRemapPortable(const std::uint8_t* window, const std::uint8_t* place, int count,
                         const std::int32_t* offset, std::uint8_t* out);
void GatherRemapAvx2(const std::uint8_t* window, const std::uint8_t* place, int count,
                     const std::int32_t* offset, std::uint8_t* out);
void GatherRemapAvx512(const std::uint8_t* window, const std::uint8_t* place, int count,
                       const std::int32_t* offset, std::uint8_t* out);

}  // namespace nxr::process
