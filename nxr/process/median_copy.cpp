// The colour copy of the fast 3 x 3 median for processors without AVX2
// (with AVX2, the selection and copy are one kernel: median_fast_avx2.cpp,
// and for AVX-512 with VBMI median.cpp).
#include "nxr/process/median_copy.h"

#include <cstddef>
#include <cstring>

namespace nxr::process {
namespace {

// Byte offset of a window place from the window's centre.
int Offset(int place, int stride) { return (place / 3 - 1) * stride + 3 * (place % 3 - 1); }

// Pixels from .. to - 1 of a chunk one at a time; `source` is where the
// pixel before `from` read its colour, in bytes from `centre`.
inline void CopyAlone(std::uint8_t* centre, int from, int to, const std::uint8_t* place, int stride,
                      std::ptrdiff_t source) {
  for (int j = from; j < to; ++j) {
    if (place[j] != 3) source = 3 * j + Offset(place[j], stride);
    // Stored as four bytes, the fourth being the next pixel's first as it is.
    const std::uint8_t* p = centre + source;
    std::uint8_t* out = centre + 3 * j;
    const std::uint32_t colour = p[0] | p[1] << 8 | p[2] << 16 | out[3] << 24;
    std::memcpy(out, &colour, 4);
  }
}

}  // namespace

// The chosen colours are read from the image being filtered, so the pixels
// already done give their new colour: the row below and, in this row, the
// left neighbour. A pixel that takes its left neighbour (place 3) takes the
// colour the neighbour took, read where the neighbour read it, which still
// holds that colour: the row below, the row above, the neighbour itself
// (keeping its own colour) or the pixel right of it (which, if it follows in
// the chain, takes that same colour). So every source holds its colour
// before and after the pixels between are stored, and no pixel waits for
// the one before it. `centre` is the first pixel of a chunk of `count`; the
// pixel before the chunk is done and holds its own colour.
void CopyChosenBaseline(std::uint8_t* centre, int count, const std::uint8_t* place, int stride) {
  CopyAlone(centre, 0, count, place, stride, -3);  // the pixel before holds its own
}

}  // namespace nxr::process
