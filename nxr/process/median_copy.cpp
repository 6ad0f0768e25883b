// The colour copy of the fast 3 x 3 median, per instruction set (for
// processors with AVX2 alone, the selection and copy in one:
// median_fast_avx2.cpp).
#include "nxr/process/median_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <immintrin.h>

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

// The byte tables of CopyChosenAvx512: each byte's number, its pixel lane,
// its channel, each lane's first byte, the last lane's bytes moved to the
// first lane, each window place's column in bytes, and each lane moved 1,
// 2, 4, 8 and 16 lanes on (the first lanes stay).
constexpr int kGroup = 21;
struct ByteTables {
  alignas(64) std::uint8_t byteNumber[64], laneOfByte[64], channel[64], firstByte[64], lastColour[64];
  alignas(64) std::uint8_t columnBytes[64];
  alignas(64) std::uint8_t shifted[5][64];
};
constexpr ByteTables MakeByteTables() {
  ByteTables t{};
  for (int b = 0; b < 64; ++b) {
    t.byteNumber[b] = static_cast<std::uint8_t>(b);
    t.firstByte[b] = static_cast<std::uint8_t>(3 * b);
    t.laneOfByte[b] = static_cast<std::uint8_t>(std::min(b / 3, kGroup - 1));
    t.channel[b] = static_cast<std::uint8_t>(b % 3);
    t.lastColour[b] = static_cast<std::uint8_t>(3 * (kGroup - 1) + b % 3);
    t.columnBytes[b] = static_cast<std::uint8_t>(b < 9 ? 3 * (b % 3) : 0);
    for (int s = 0; s < 5; ++s) t.shifted[s][b] = static_cast<std::uint8_t>(std::max(b - (1 << s), 0));
  }
  return t;
}
constexpr ByteTables kByteTables = MakeByteTables();

// A byte permute whose lanes are all written (the plain form leaves GCC
// believing its undefined source is read).
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i Permute(__m512i index, __m512i v) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, v);
}

// Each byte's column of a row: from the row's 69 bytes at `from` (the
// group's left neighbour on), of which `first` holds the first 64, byte b
// + index[b]. The rest are read masked, so no byte past them is touched.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i PickColumns(__m512i first,
                                                                          const std::uint8_t* from,
                                                                          __m512i index) {
  constexpr __mmask64 kRest = (__mmask64{1} << (3 * kGroup + 6 - 64)) - 1;
  return _mm512_permutex2var_epi8(first, index, _mm512_maskz_loadu_epi8(kRest, from + 64));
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

// Twenty-one pixels (63 bytes) at a time with byte permutes. Each pixel
// first takes the colour of its own window place: for each of the three
// rows, one two-register permute of the row's bytes from the group's left
// neighbour on picks every pixel's column, and byte masks pick the row.
// Then every pixel that takes its left neighbour takes what the last pixel
// before it that did not was given (lane numbers spread rightwards), in one
// more permute. If the group's first pixel takes its left neighbour, it and
// the pixels that follow it take the last colour of the group before,
// merged in last: only that merge waits for the group before, where
// merging it into the first pixel's place put three permutes in the chain
// from one group to the next. The second register of each row and the
// store are masked to the bytes used, so nothing passes the image's end.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void CopyChosenAvx512(std::uint8_t* centre, int count, const std::uint8_t* place, int stride) {
  constexpr __mmask64 kBytes = (__mmask64{1} << (3 * kGroup)) - 1;
  constexpr __mmask64 kLanes = (__mmask64{1} << kGroup) - 1;
  const ByteTables& t = kByteTables;
  const __m512i byLane = _mm512_load_si512(t.laneOfByte), channels = _mm512_load_si512(t.channel);
  const __m512i toFirst = _mm512_load_si512(t.lastColour), bytes = _mm512_load_si512(t.byteNumber);
  const __m512i firstBytes = _mm512_load_si512(t.firstByte);
  const __m512i columnOf = _mm512_load_si512(t.columnBytes);
  __m512i spread[5];
  for (int s = 0; s < 5; ++s) spread[s] = _mm512_load_si512(t.shifted[s]);
  const __m512i three = _mm512_set1_epi8(3), six = _mm512_set1_epi8(6);
  const int vectorEnd = count / kGroup * kGroup;
  // The colour of the pixel before the group, in every lane: the pixel
  // before the chunk is done and holds its own colour.
  __m512i left = Permute(channels, _mm512_maskz_loadu_epi8(0x7, centre - 3));
  // The group's own row is read before the group before is stored: the
  // store ends where the row's bytes begin, and a load after it would wait
  // for the store to finish. Its first pixel is then the old colour of the
  // left neighbour, which the place of that neighbour does not read.
  __m512i ownRow = vectorEnd > 0 ? _mm512_loadu_si512(centre - 3) : _mm512_setzero_si512();
  for (int j = 0; j < vectorEnd; j += kGroup) {
    std::uint8_t* at = centre + 3 * j;
    const __m512i places = _mm512_maskz_loadu_epi8(kLanes, place + j);
    const __m512i placeOfByte = Permute(byLane, places);
    const __m512i index = _mm512_add_epi8(bytes, Permute(placeOfByte, columnOf));
    __m512i own = PickColumns(ownRow, at - 3, index);
    own = _mm512_mask_mov_epi8(own, _mm512_cmplt_epu8_mask(placeOfByte, three),
                               PickColumns(_mm512_loadu_si512(at - 3 - stride), at - 3 - stride, index));
    own = _mm512_mask_mov_epi8(own, _mm512_cmpge_epu8_mask(placeOfByte, six),
                               PickColumns(_mm512_loadu_si512(at - 3 + stride), at - 3 + stride, index));
    // First byte of the last pixel at or before each that did not take its
    // left neighbour; the first lane always counts as such here.
    const __mmask64 takesLeft = _mm512_cmpeq_epi8_mask(places, three);
    const __mmask64 follows = takesLeft & ~__mmask64{1};
    __m512i last = _mm512_maskz_mov_epi8(~follows, firstBytes);
    // Two steps reach three lanes back, enough unless four pixels in a row
    // take their left neighbours, which is rare.
    last = _mm512_max_epu8(last, Permute(spread[0], last));
    last = _mm512_max_epu8(last, Permute(spread[1], last));
    if (follows & follows >> 1 & follows >> 2 & follows >> 3) [[unlikely]]
      for (int s = 2; s < 5; ++s) last = _mm512_max_epu8(last, Permute(spread[s], last));
    const __m512i source = _mm512_add_epi8(Permute(byLane, last), channels);
    const __mmask64 firstTakesLeft = __mmask64{0} - (takesLeft & 1);
    const __m512i colour = _mm512_mask_mov_epi8(
        Permute(source, own), _mm512_mask_cmplt_epu8_mask(firstTakesLeft, source, three), left);
    if (j + kGroup < vectorEnd) ownRow = _mm512_loadu_si512(at + 3 * kGroup - 3);
    _mm512_mask_storeu_epi8(at, kBytes, colour);
    left = Permute(toFirst, colour);
  }
  // The pixel before the rest holds its new colour where it stands.
  CopyAlone(centre, vectorEnd, count, place, stride, vectorEnd ? 3 * (vectorEnd - 1) : -3);
}

}  // namespace nxr::process
