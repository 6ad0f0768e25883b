// The colour copy of the fast 3 x 3 median: each pixel of a row chunk takes
// the colour of its chosen window place, in place, from pixels already done
// where they are (the row below, the left neighbour). One version per
// instruction set, all giving the same bytes; the filter takes the widest
// the processor runs.
#pragma once

#include <cstdint>

namespace nxr::process {

// Pixels of a row a copy takes at most: whole groups of the widest copy
// (21 pixels) and of the selection's vectors (16), so only a row's last
// chunk has pixels left over for the copy one at a time.
constexpr int kMedianChunk = 1008;

// centre: the chunk's first pixel; place: window places 0..8 (rows from the
// lower one, each left to right), count of them, at most kMedianChunk;
// stride: bytes between rows. The pixel before the chunk is done.
using CopyChosen = void (*)(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenBaseline(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenAvx2(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenAvx512(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);

CopyChosen BestCopyChosen();

}  // namespace nxr::process
