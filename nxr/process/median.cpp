// Median filters ordered by luminance. Both write the chosen sample's own
// colour: the general filter's remap of a sample to its own luminance gives
// back its bytes within one unit per channel (checked over every colour by
// the tests), so the copy stands for the remap; the fast 3 x 3 filter reads
// the chosen colour from the image being filtered, the general one from the
// image as it came.
//
// Equal luminances are ordered by their place in the window (lower row
// first, each row left to right), so the result does not depend on the sort.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>
#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/grayscale_kernels.h"
#include "nxr/core/row_bands.h"
#include "nxr/filters.h"
#include "nxr/grayscale.h"
#include "nxr/process/median_avx2.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"
#include "nxr/process/remap.h"

// g++ 12 takes the undefined lanes that the narrowing and widening
// intrinsics and the masked loads start from for reads of uninitialised
// values (fixed in g++ 13): the kernels between these marks read none.
#if defined(__GNUC__) && !defined(__clang__)
#define NXR_UNDEFINED_LANES_BEGIN                                      \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"") \
      _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define NXR_UNDEFINED_LANES_END _Pragma("GCC diagnostic pop")
#else
#define NXR_UNDEFINED_LANES_BEGIN
#define NXR_UNDEFINED_LANES_END
#endif

using namespace nxr::process;

namespace {

// A luminance as an integer in the same order (kBelowSmallestLuminance),
// with its window place in the four bits below it: equal luminances are
// ordered by place (lower row first, each row left to right).
inline std::int32_t Rank(float luminance) {
  return std::max(std::bit_cast<std::int32_t>(luminance) - kBelowSmallestLuminance, 0);
}

// A key with place 0, made once for the three windows' rows that read it,
// given its place.
inline std::int32_t Key(std::int32_t key, std::int32_t place) { return key | place; }

inline std::int32_t Min(std::int32_t a, std::int32_t b) { return b < a ? b : a; }
inline std::int32_t Max(std::int32_t a, std::int32_t b) { return b < a ? a : b; }

constexpr int kChunk = kMedianChunk;

// For the pixels x0 .. x0 + count - 1 of a row, the window place (0..8) of
// the sixth-smallest luminance of each 3 x 3 window, from the luminance rows
// below, at and above it.
//
// Each column of three is sorted once and serves the three windows that
// hold it: within a column the keys differ only by row, and the column's
// place in a window is added afterwards, which cannot change the order of
// keys that differ in their row bits. With the columns of a window sorted,
// the sixth of nine is the smallest of the largest middle, the median top
// and the largest of (largest bottom, median middle, smallest top): of
// those last three only the largest can be among the four largest keys,
// which also hold the largest middle, the median top and the largest top.
// The keys are distinct, so this picks the same sample as a full sort.
// One column's three keys (with place 0), sorted, the centre and upper
// rows' keys marked with their rows' places (by default 3 and 6).
inline void SortColumn(std::int32_t below, std::int32_t centre, std::int32_t above, std::int32_t* lo,
                       std::int32_t* mid, std::int32_t* hi, int centrePlace = 3, int abovePlace = 6) {
  const std::int32_t a = Key(below, 0), b = Key(centre, centrePlace), c = Key(above, abovePlace);
  const std::int32_t ab = Min(a, b), ba = Max(a, b);
  const std::int32_t bc = Min(ba, c);
  *lo = Min(ab, bc), *mid = Max(ab, bc), *hi = Max(ba, c);
}

// The place of the window whose first column is j, from the sorted columns.
inline std::uint8_t SixthPlace(const std::int32_t* lo, const std::int32_t* mid, const std::int32_t* hi,
                               int j) {
  const std::int32_t l0 = lo[j], l1 = lo[j + 1] + 1, l2 = lo[j + 2] + 2;
  const std::int32_t m0 = mid[j], m1 = mid[j + 1] + 1, m2 = mid[j + 2] + 2;
  const std::int32_t h0 = hi[j], h1 = hi[j + 1] + 1, h2 = hi[j + 2] + 2;
  const std::int32_t mLow = Min(m0, m1), mHigh = Max(m0, m1);
  const std::int32_t medianMid = Max(mLow, Min(mHigh, m2)), topMid = Max(mHigh, m2);
  const std::int32_t medianTop = Max(Min(h0, h1), Min(Max(h0, h1), h2));
  const std::int32_t cross = Max(Max(Max(l0, l1), l2), Max(medianMid, Min(Min(h0, h1), h2)));
  return static_cast<std::uint8_t>(Min(Min(topMid, medianTop), cross) & 15);
}

[[gnu::always_inline]] inline void SelectSixth(const std::int32_t* rowBelow, const std::int32_t* row,
                                               const std::int32_t* rowAbove, int x0, int count,
                                               std::uint8_t* place) {
  alignas(32) std::int32_t lo[kChunk + 2], mid[kChunk + 2], hi[kChunk + 2];
  const std::int32_t* __restrict below = rowBelow + x0 - 1;
  const std::int32_t* __restrict centre = row + x0 - 1;
  const std::int32_t* __restrict above = rowAbove + x0 - 1;
  for (int j = 0; j < count + 2; ++j) SortColumn(below[j], centre[j], above[j], &lo[j], &mid[j], &hi[j]);
  for (int j = 0; j < count; ++j) place[j] = SixthPlace(lo, mid, hi, j);
}

}  // namespace

#define NXR_AVX2_TARGET gnu::target("avx2")

namespace {

// Whole-register minimum, maximum and lane shift of 32-bit lanes (the plain
// forms leave GCC believing their undefined source is read).
[[gnu::target("avx512f")]] inline __m512i Min16(__m512i a, __m512i b) {
  return _mm512_maskz_min_epi32(0xffff, a, b);
}
[[gnu::target("avx512f")]] inline __m512i Max16(__m512i a, __m512i b) {
  return _mm512_maskz_max_epi32(0xffff, a, b);
}
// Lanes n .. n + 15 of (high, low).
template <int n>
[[gnu::target("avx512f")]] inline __m512i Shift(__m512i high, __m512i low) {
  return _mm512_maskz_alignr_epi32(0xffff, high, low, n);
}

[[gnu::target("avx512f")]] inline __m512i RankedKeys(const std::int32_t* keys, __mmask16 lanes) {
  return _mm512_maskz_loadu_epi32(lanes, keys);
}

// The three rows' keys of sixteen columns, sorted in each column, the
// centre and upper rows' keys marked with their rows, 4 and 8 (a place here
// holds its row in its upper two bits, 0, 4 or 8, and its column in the
// lower two, which orders equal keys as places 0..8 do). Columns past
// `lanes` read nothing and are never chosen.
[[gnu::target("avx512f")]] inline void SortColumns(const std::int32_t* below, const std::int32_t* centre,
                                                   const std::int32_t* above, __mmask16 lanes, __m512i& lo,
                                                   __m512i& mid, __m512i& hi) {
  const __m512i a = RankedKeys(below, lanes);
  const __m512i b = _mm512_or_si512(RankedKeys(centre, lanes), _mm512_set1_epi32(4));
  const __m512i c = _mm512_or_si512(RankedKeys(above, lanes), _mm512_set1_epi32(8));
  const __m512i ab = Min16(a, b), ba = Max16(a, b);
  const __m512i bc = Min16(ba, c);
  lo = Min16(ab, bc), mid = Max16(ab, bc), hi = Max16(ba, c);
}

// The first `left` of sixteen lanes.
inline __mmask16 FirstLanes(int left) {
  return static_cast<__mmask16>(left >= 16 ? 0xffff : (1u << std::max(left, 0)) - 1);
}

// Columns j + 1 and j + 2 of sixteen windows from j, with their places in
// the window added.
[[gnu::target("avx512f")]] inline void Shifted(__m512i now, __m512i next, __m512i& second,
                                               __m512i& third) {
  second = _mm512_add_epi32(Shift<1>(next, now), _mm512_set1_epi32(1));
  third = _mm512_add_epi32(Shift<2>(next, now), _mm512_set1_epi32(2));
}

// The sixth-smallest keys, their window places in the four low bits, of
// sixteen windows from the sorted columns of their first columns (0) and of
// the sixteen columns after (1).
[[gnu::target("avx512f")]] inline __m512i SixthOfSixteen(__m512i lo0, __m512i mid0, __m512i hi0,
                                                        __m512i lo1, __m512i mid1, __m512i hi1) {
  __m512i l1, l2, m1, m2, h1, h2;
  Shifted(lo0, lo1, l1, l2);
  Shifted(mid0, mid1, m1, m2);
  Shifted(hi0, hi1, h1, h2);
  const __m512i mLow = Min16(mid0, m1), mHigh = Max16(mid0, m1);
  const __m512i medianMid = Max16(mLow, Min16(mHigh, m2));
  const __m512i topMid = Max16(mHigh, m2);
  const __m512i hLow = Min16(hi0, h1);
  const __m512i medianTop = Max16(hLow, Min16(Max16(hi0, h1), h2));
  const __m512i cross = Max16(Max16(Max16(lo0, l1), l2), Max16(medianMid, Min16(hLow, h2)));
  return Min16(Min16(topMid, medianTop), cross);
}

NXR_VECTOR_KERNEL(void, SelectSixthOfKeys, (const std::int32_t* rowBelow, const std::int32_t* row,
                  const std::int32_t* rowAbove, int x0, int count, std::uint8_t* place),
                  (rowBelow, row, rowAbove, x0, count, place)) {
  SelectSixth(rowBelow, row, rowAbove, x0, count, place);
}

NXR_VECTOR_KERNEL(void, KeysOf, (const float* luminance, int count, std::int32_t* keys),
                  (luminance, count, keys)) {
  for (int x = 0; x < count; ++x) keys[x] = Rank(luminance[x]) << 4;
}

}  // namespace

void nxr::process::SelectSixthOfKeysPortable(const std::int32_t* rowBelow, const std::int32_t* row,
                                             const std::int32_t* rowAbove, int x0, int count,
                                             std::uint8_t* place) {
  SelectSixthOfKeys(rowBelow, row, rowAbove, x0, count, place);
}

void nxr::process::LuminanceKeys(const float* luminance, int count, std::int32_t* keys) {
  KeysOf(luminance, count, keys);
}

namespace {

// The 5 x 5 window: Batcher's odd-even merge sort of 32 keys, less every
// compare-exchange that touches a place past 24 (those would hold keys above
// all others and never move) or that no longer leads to place 13, leaves the
// fourteenth-smallest of 25 keys there: 114 compare-exchanges instead of a
// sort per window.
struct CompareExchange {
  int low, high;
};

constexpr int kBatcher32Size = 191;
constexpr std::array<CompareExchange, kBatcher32Size> Batcher32() {
  std::array<CompareExchange, kBatcher32Size> out{};
  int count = 0;
  constexpr int n = 32;
  for (int p = 1; p < n; p *= 2)
    for (int k = p; k >= 1; k /= 2)
      for (int j = k % p; j < n - k; j += 2 * k)
        for (int i = 0; i < std::min(k, n - j - k); ++i)
          if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) out[count++] = {i + j, i + j + k};
  return out;
}

constexpr int kWindow25 = 25, kRank25 = 13;

// Whether each exchange of Batcher32() is kept for place kRank25.
constexpr std::array<bool, kBatcher32Size> NeededForRank() {
  const std::array<CompareExchange, kBatcher32Size> all = Batcher32();
  std::array<bool, kBatcher32Size> keep{};
  std::array<bool, 32> needed{};
  needed[kRank25] = true;
  for (int e = kBatcher32Size - 1; e >= 0; --e)
    if (all[e].high < kWindow25 && (needed[all[e].low] || needed[all[e].high]))
      keep[e] = needed[all[e].low] = needed[all[e].high] = true;
  return keep;
}

constexpr int CountNeeded() {
  int count = 0;
  for (bool k : NeededForRank()) count += k;
  return count;
}

constexpr auto kSelect14Of25 = [] {
  std::array<CompareExchange, CountNeeded()> out{};
  const auto all = Batcher32();
  const auto keep = NeededForRank();
  int count = 0;
  for (int e = 0; e < kBatcher32Size; ++e)
    if (keep[e]) out[count++] = all[e];
  return out;
}();
static_assert(kSelect14Of25.size() == 114);

// Eight windows' keys, one window per lane: the 25 vectors of a window
// stay in the 32 registers of the AVX-512 clone (sixteen lanes, two
// registers each, would not).
using Keys8 = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;

template <std::size_t... e>
[[gnu::always_inline]] inline void Select14Of25(Keys8* v, std::index_sequence<e...>) {
  (
      [&] {
        constexpr CompareExchange x = kSelect14Of25[e];
        const Keys8 a = v[x.low], b = v[x.high];
        const Keys8 less = a < b;
        v[x.low] = less ? a : b;
        v[x.high] = less ? b : a;
      }(),
      ...);
}

// A row of keys (PackRow*) given five bits of place instead of four, in
// place: each of the 25 windows that read a key then only adds its place.
NXR_VECTOR_KERNEL(void, KeysOverFiveBits, (std::int32_t* row, int count),
                  (row, count)) {
  for (int x = 0; x < count; ++x) row[x] <<= 1;
}

// For the pixels x0 .. x0 + count - 1 of a row, the window place (0..24,
// rows from the lower one, each left to right) of the fourteenth-smallest
// luminance of each 5 x 5 window, from the five rows of keys
// (KeysOverFiveBits) from two below to two above.
NXR_VECTOR_KERNEL(void, SelectFourteenth, (const std::int32_t* const* rows, int x0, int count, std::uint8_t* place),
                  (rows, x0, count, place)) {
  for (int j = 0; j < count; j += kLanes) {
    const int lanes = std::min(kLanes, count - j);
    Keys8 v[kWindow25];
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r)
#pragma GCC unroll 5
      for (int c = 0; c < 5; ++c) {
        const std::int32_t* from = rows[r] + x0 + j - 2 + c;
        Keys8 ranks;
        if (lanes == kLanes) {
          std::memcpy(&ranks, from, sizeof ranks);
        } else {  // the row's last pixels: read none past them
          std::int32_t part[kLanes] = {};
          std::memcpy(part, from, sizeof(std::int32_t) * static_cast<std::size_t>(lanes));
          std::memcpy(&ranks, part, sizeof ranks);
        }
        v[5 * r + c] = ranks | static_cast<std::uint32_t>(5 * r + c);
      }
    Select14Of25(v, std::make_index_sequence<kSelect14Of25.size()>{});
    for (int l = 0; l < lanes; ++l) place[j + l] = static_cast<std::uint8_t>(v[kRank25][l] & 31);
  }
}

}  // namespace

void nxr::process::PackRowPortable(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys) {
  for (int j = 0; j < count; ++j) {
    const std::uint32_t b = bgr[3 * j], g = bgr[3 * j + 1], r = bgr[3 * j + 2];
    words[j] = b | g << 8 | r << 16;
    keys[j] = static_cast<std::int32_t>(299 * r + 587 * g + 114 * b) << 4;
  }
}

// The same for processors with AVX2, eight pixels at a time. Each half of a
// vector takes four pixels' twelve bytes from a 16-byte read, so the vectors
// stop where such a read would pass the row's last byte, and the pixels
// after them are packed one at a time. The key is two sums of products of
// 16-bit halves: blue and red (the word's bytes 0 and 2) by 114 and 299,
// green (byte 1, shifted down) by 587.
[[NXR_AVX2_TARGET]]
void nxr::process::PackRowAvx2(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys) {
  const __m256i blueRed = _mm256_set1_epi32(0x00ff00ff), byte = _mm256_set1_epi32(0xff);
  const __m256i weightsBlueRed = _mm256_set1_epi32(299 << 16 | 114), weightGreen = _mm256_set1_epi32(587);
  // Pixel k of a half from bytes 3k .. 3k + 2 of its read.
  const __m256i spread =
      _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
  int j = 0;
  // The second half reads bytes 3 j + 12 .. 3 j + 27 of the row's 3 count.
  for (; 3 * j + 28 <= 3 * count; j += 8) {
    const std::uint8_t* p = bgr + 3 * j;
    const __m256i halves = _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)));
    const __m256i word = _mm256_shuffle_epi8(halves, spread);
    const __m256i sum =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(word, blueRed), weightsBlueRed),
                         _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(word, 8), byte), weightGreen));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j), _mm256_slli_epi32(sum, 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + j), word);
  }
  PackRowPortable(bgr + 3 * j, count - j, words + j, keys + j);
}

NXR_UNDEFINED_LANES_BEGIN
// The same for processors with AVX-512 (with byte shuffles), sixteen pixels
// at a time from four 16-byte reads, one per quarter of the vector.
// The keys of sixteen pixel words (blue, green, red in the low bytes): the
// luminance in thousandths, shifted clear of the place bits.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i KeysOfWordsAvx512(__m512i word) {
  const __m512i blueRed = _mm512_set1_epi32(0x00ff00ff), byte = _mm512_set1_epi32(0xff);
  const __m512i weightsBlueRed = _mm512_set1_epi32(299 << 16 | 114), weightGreen = _mm512_set1_epi32(587);
  const __m512i sum =
      _mm512_add_epi32(_mm512_madd_epi16(_mm512_and_si512(word, blueRed), weightsBlueRed),
                       _mm512_madd_epi16(_mm512_and_si512(_mm512_srli_epi32(word, 8), byte), weightGreen));
  return _mm512_slli_epi32(sum, 4);
}

[[gnu::target("avx512f,avx512bw")]]
void nxr::process::PackRowAvx512(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys) {
  const __m512i spread =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
  int j = 0;
  // The last quarter reads bytes 3 j + 36 .. 3 j + 51 of the row's 3 count.
  for (; 3 * j + 52 <= 3 * count; j += 16) {
    const std::uint8_t* p = bgr + 3 * j;
    __m512i quarters = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    quarters = _mm512_inserti32x4(quarters, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    quarters = _mm512_inserti32x4(quarters, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)), 2);
    quarters = _mm512_inserti32x4(quarters, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 36)), 3);
    const __m512i word = _mm512_shuffle_epi8(quarters, spread);
    _mm512_storeu_si512(keys + j, KeysOfWordsAvx512(word));
    _mm512_storeu_si512(words + j, word);
  }
  PackRowPortable(bgr + 3 * j, count - j, words + j, keys + j);
}
NXR_UNDEFINED_LANES_END

NXR_UNDEFINED_LANES_BEGIN
// The same for processors with VBMI, sixteen pixels from one 64-byte read:
// one byte permute spreads them into words (each fourth byte cleared by its
// mask), where the kernel above takes four reads and three inserts. The
// read covers 64 bytes of the row, so the vectors stop where it would pass
// the row's last byte, and the kernel above takes the pixels after them.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void nxr::process::PackRowAvx512Vbmi(const std::uint8_t* bgr, int count, std::uint32_t* words,
                                     std::int32_t* keys) {
  alignas(64) std::uint8_t order[64];
  for (int i = 0; i < 64; ++i) order[i] = static_cast<std::uint8_t>(i % 4 < 3 ? 3 * (i / 4) + i % 4 : 0);
  const __m512i spread = _mm512_load_si512(order);
  const __mmask64 colourBytes = 0x7777777777777777ULL;
  int j = 0;
  for (; 3 * j + 64 <= 3 * count; j += 16) {
    const __m512i word = _mm512_maskz_permutexvar_epi8(colourBytes, spread, _mm512_loadu_si512(bgr + 3 * j));
    _mm512_storeu_si512(keys + j, KeysOfWordsAvx512(word));
    _mm512_storeu_si512(words + j, word);
  }
  PackRowAvx512(bgr + 3 * j, count - j, words + j, keys + j);
}
NXR_UNDEFINED_LANES_END

// Each word goes out as four bytes, the fourth landing on the next pixel
// before that is written; the last pixel stores three, so that the pixel
// after the chunk is kept.
void nxr::process::CopyWordsPortable(const std::uint32_t* window, const std::uint8_t* place, int count,
                                     const std::int32_t* offset, int /*places*/, std::uint8_t* out) {
  if (count < 1) return;
  for (int j = 0; j < count - 1; ++j) std::memcpy(out + 3 * j, &window[j + offset[place[j]]], 4);
  std::memcpy(out + 3 * (count - 1), &window[count - 1 + offset[place[count - 1]]], 3);
}

namespace {
[[NXR_AVX2_TARGET]] inline __m256i LoadWords8(const std::uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
}  // namespace

// The 3 x 3 window's selection and copy in one, for processors with AVX2,
// eight pixels at a time: the eight chosen places stay in a register and
// pick their words by blends, instead of being stored as bytes and read
// back; each of a place's row and column choices is one bit, which a blend
// reads once shifted into the lane's sign. The columns are sorted a chunk
// at a time into the stack.
[[NXR_AVX2_TARGET]]
void nxr::process::ChooseNinthWordsAvx2(const std::int32_t* const* keys, const std::uint32_t* const* words,
                                        int x0, int count, std::uint8_t* out) {
  alignas(32) std::int32_t lo[kChunk + 2], mid[kChunk + 2], hi[kChunk + 2];
  for (int c0 = 0; c0 < count; c0 += kChunk) {
    const int n = std::min(kChunk, count - c0);
    const int columns = n + 2;  // from the chunk's first window's first column
    const std::int32_t* below = keys[0] + x0 + c0 - 1;
    const std::int32_t* centre = keys[1] + x0 + c0 - 1;
    const std::int32_t* above = keys[2] + x0 + c0 - 1;
    int j = 0;
    for (; j + 8 <= columns; j += 8)
      SortEightColumnsAvx2(below + j, centre + j, above + j, lo + j, mid + j, hi + j);
    for (; j < columns; ++j) SortColumn(below[j], centre[j], above[j], &lo[j], &mid[j], &hi[j], 4, 8);
    // Word column x0 + c0 - 1 + j of each row: the first column of window j.
    const std::uint32_t* from[3];
    for (int r = 0; r < 3; ++r) from[r] = words[r] + x0 + c0 - 1;
    std::uint8_t* to = out + 3 * c0;
    for (j = 0; j + 8 <= n; j += 8) {
      const __m256i chosen = SixthOfEightAvx2(lo + j, mid + j, hi + j);
      const __m256i second = BitAsSignAvx2<0>(chosen), third = BitAsSignAvx2<1>(chosen);
      __m256i row[3];
      for (int r = 0; r < 3; ++r) {
        const std::uint32_t* w = from[r] + j;
        row[r] = PickOfThreeAvx2(LoadWords8(w), LoadWords8(w + 1), LoadWords8(w + 2), second, third);
      }
      const __m256i word = PickOfThreeAvx2(row[0], row[1], row[2], BitAsSignAvx2<2>(chosen), BitAsSignAvx2<3>(chosen));
      StorePixelBytesAvx2(PixelBytesOfWordsAvx2(word), to + 3 * j);
    }
    for (; j < n; ++j) {
      const int place = SixthPlace(lo, mid, hi, j);
      std::memcpy(to + 3 * j, &from[place >> 2][j + (place & 3)], 3);
    }
  }
}

namespace {

// The words at the window places `sixth` holds in its four low bits (row
// 0, 4 or 8 above column 0..2) of sixteen windows, out of the three rows'
// words of the windows' first columns (now) and of the sixteen columns
// after (next).
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i ChosenWordsOfSixteen(__m512i sixth,
                                                                                 const __m512i* now,
                                                                                 const __m512i* next) {
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i column = _mm512_add_epi32(lane, _mm512_and_si512(sixth, _mm512_set1_epi32(3)));
  const __mmask16 centreChosen = _mm512_test_epi32_mask(sixth, _mm512_set1_epi32(4));
  const __mmask16 aboveChosen = _mm512_test_epi32_mask(sixth, _mm512_set1_epi32(8));
  __m512i picked[3];
  for (int r = 0; r < 3; ++r) picked[r] = _mm512_permutex2var_epi32(now[r], column, next[r]);
  return _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(picked[0], centreChosen, picked[1]), aboveChosen, picked[2]);
}

}  // namespace

NXR_UNDEFINED_LANES_BEGIN
// The 3 x 3 window's selection and copy in one, for processors with
// AVX-512 (with byte lanes), sixteen pixels at a time: the sixteen chosen
// words are picked from the window rows' words in registers, where the
// selection leaves its places, instead of the places being stored and read
// back. The places here hold the row in their upper two bits (0, 4, 8) and
// the column in the lower two, which orders equal keys as places 0..8 do
// and gives row and column without a division by three. Each row's words
// are read once, as its keys are: those of the next sixteen columns serve
// this vector's second and third columns and the next vector's first.
[[gnu::target("avx512f,avx512bw")]]
void nxr::process::ChooseNinthWordsAvx512(const std::int32_t* const* keys, const std::uint32_t* const* words,
                                          int x0, int count, std::uint8_t* out) {
  const __m512i narrow =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  const __m512i join = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15);
  const int columns = count + 2;  // from x0 - 1
  const std::int32_t* below = keys[0] + x0 - 1;
  const std::int32_t* centre = keys[1] + x0 - 1;
  const std::int32_t* above = keys[2] + x0 - 1;
  const std::uint32_t* from[3] = {words[0] + x0 - 1, words[1] + x0 - 1, words[2] + x0 - 1};
  __m512i lo0, mid0, hi0, now[3];
  SortColumns(below, centre, above, FirstLanes(columns), lo0, mid0, hi0);
  for (int r = 0; r < 3; ++r) now[r] = _mm512_maskz_loadu_epi32(FirstLanes(columns), from[r]);
  for (int j = 0; j < count; j += 16) {
    const __mmask16 nextLanes = FirstLanes(columns - j - 16);
    __m512i lo1, mid1, hi1, next[3];
    SortColumns(below + j + 16, centre + j + 16, above + j + 16, nextLanes, lo1, mid1, hi1);
    const __m512i chosen = SixthOfSixteen(lo0, mid0, hi0, lo1, mid1, hi1);
    for (int r = 0; r < 3; ++r) next[r] = _mm512_maskz_loadu_epi32(nextLanes, from[r] + j + 16);
    const __m512i word = ChosenWordsOfSixteen(chosen, now, next);
    const __m512i bytes = _mm512_permutexvar_epi32(join, _mm512_shuffle_epi8(word, narrow));
    const int left = count - j;
    const __mmask64 store = left >= 16 ? (__mmask64{1} << 48) - 1 : (__mmask64{1} << (3 * left)) - 1;
    _mm512_mask_storeu_epi8(out + 3 * j, store, bytes);
    lo0 = lo1, mid0 = mid1, hi0 = hi1;
    for (int r = 0; r < 3; ++r) now[r] = next[r];
  }
}
NXR_UNDEFINED_LANES_END

#undef NXR_AVX2_TARGET

// 3 x 3 and 5 x 5 windows, selected by the networks above. Each row band
// keeps the rows its windows read, packed in words (RowPack), in a ring of
// 2k + 1 rows (each output row reaches its window's rows through offsets
// worked out for it, wherever the ring stands), and their luminance in a
// ring of its own (read through row pointers): the work stays in the cache
// instead of going through a copy of the whole frame. A band reads its own
// rows before it writes them; the k rows on either side that its neighbours
// write are packed aside, with their luminance, before any band starts.
int nxr::process::FilterSmallWindow(ImageBuffer* image, int k, const SmallWindowKernels& kernels) {
  const int w = image->width, h = image->height;
  const int side = 2 * k + 1;
  const nxr::RowBands bands(h - 2 * k, 16);
  const auto count = static_cast<std::size_t>(bands.count());
  const std::size_t ringWords = side * static_cast<std::size_t>(w);
  const std::size_t haloRows = 2 * static_cast<std::size_t>(k);
  auto rings = nxr::NewArrayOrNull<std::uint32_t>(count * ringWords);
  auto ringKeys = nxr::NewArrayOrNull<std::int32_t>(count * ringWords);
  auto halo = nxr::NewArrayOrNull<std::uint32_t>(count * haloRows * w);
  auto haloKeys = nxr::NewArrayOrNull<std::int32_t>(count * haloRows * w);
  if (!rings || !ringKeys || !halo || !haloKeys) return NXR_OUT_OF_MEMORY;
  const RowPack packRow = kernels.pack;
  // Image row r of the halo of band b: k rows from its first, then k rows
  // from k past its end (rows of the band's windows that other bands write).
  const auto haloSlot = [&](int band, int r) {
    const nxr::RowBand rows = bands[band];
    return static_cast<std::size_t>(band) * haloRows +
           static_cast<std::size_t>(r < k + rows.first ? r - rows.first : k + r - (k + rows.end));
  };
  for (int band = 0; band < bands.count(); ++band) {
    const nxr::RowBand rows = bands[band];
    for (int r = rows.first; r < rows.end + 2 * k; ++r) {
      if (r >= k + rows.first && r < k + rows.end) continue;
      const std::size_t slot = haloSlot(band, r);
      packRow(nxr::MemoryRow(image, r), w, halo.get() + slot * w, haloKeys.get() + slot * w);
    }
  }
  nxr::RunRowBands(bands, [&](int band, nxr::RowBand rows) {
    std::uint32_t* ring = rings.get() + static_cast<std::size_t>(band) * ringWords;
    std::int32_t* keys = ringKeys.get() + static_cast<std::size_t>(band) * ringWords;
    const auto slotOf = [&](int r) { return static_cast<std::size_t>(r % side); };
    const auto load = [&](int r) {
      std::uint32_t* words = ring + slotOf(r) * w;
      std::int32_t* rowKeys = keys + slotOf(r) * w;
      if (r >= k + rows.first && r < k + rows.end) {
        packRow(nxr::MemoryRow(image, r), w, words, rowKeys);
      } else {
        const std::size_t slot = haloSlot(band, r);
        std::memcpy(words, halo.get() + slot * w, sizeof(std::uint32_t) * w);
        std::memcpy(rowKeys, haloKeys.get() + slot * w, sizeof(std::int32_t) * w);
      }
      if (k == 2) KeysOverFiveBits(rowKeys, w);
    };
    std::uint8_t place[kChunk];
    for (int r = rows.first; r < rows.first + 2 * k; ++r) load(r);
    for (int y = k + rows.first; y < k + rows.end; ++y) {
      load(y + k);
      // The row the next one packs is asked for into the second-level cache
      // while this one is filtered: packing otherwise waits on its reads
      // from memory for much of its time.
      if (y + k + 1 < h) {
        const auto* ahead = reinterpret_cast<const char*>(nxr::MemoryRow(image, y + k + 1));
        for (int b = 0; b < 3 * w; b += 64) _mm_prefetch(ahead + b, _MM_HINT_T1);
      }
      if (k == 1 && kernels.chooseNinth) {
        const std::int32_t* keyRows[3];
        const std::uint32_t* wordRows[3];
        for (int i = 0; i < 3; ++i) {
          keyRows[i] = keys + slotOf(y - 1 + i) * w;
          wordRows[i] = ring + slotOf(y - 1 + i) * w;
        }
        kernels.chooseNinth(keyRows, wordRows, 1, w - 2, nxr::MemoryRow(image, y) + 3);
        continue;
      }
      const std::size_t bottom = slotOf(y - k);
      // Of each window place from the first word of the window's lowest
      // row, wherever the ring holds the rows above it (before or after).
      std::int32_t offset[25] = {};
      for (int i = 0; i < side * side; ++i) {
        const auto rows = static_cast<std::ptrdiff_t>(slotOf(y - k + i / side)) - static_cast<std::ptrdiff_t>(bottom);
        offset[i] = static_cast<std::int32_t>(rows * w + i % side);
      }
      const std::int32_t* window[5];
      for (int i = 0; i < side; ++i) window[i] = keys + slotOf(y - k + i) * w;
      for (int x0 = k; x0 <= w - k - 1; x0 += kChunk) {
        const int n = std::min(kChunk, w - k - x0);
        if (k == 1)
          SelectSixthOfKeysPortable(window[0], window[1], window[2], x0, n, place);
        else
          SelectFourteenth(window, x0, n, place);
        CopyWordsPortable(ring + bottom * w + (x0 - k), place, n, offset, side * side,
                          nxr::MemoryRow(image, y) + 3 * x0);
      }
    }
  });
  return 0;
}

nxr::process::SmallWindowKernels nxr::process::BestSmallWindowKernels() {
  if (nxr::CpuHasAvx512Vbmi())
    return {PackRowAvx512Vbmi, ChooseNinthWordsAvx512};
  if (nxr::CpuHasAvx512Bw()) return {PackRowAvx512, ChooseNinthWordsAvx512};
  if (nxr::CpuHasAvx2()) return {PackRowAvx2, ChooseNinthWordsAvx2};
  return {PackRowPortable, nullptr};
}

int NXR_MedianFilter(ImageBuffer* image, int halfWindow) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (halfWindow < 1) return NXR_INVALID_PARAMETER;
  const int w = image->width, h = image->height;
  // In 64 bits: a half window near INT_MAX would wrap the side below w.
  if (2LL * halfWindow + 1 > w || 2LL * halfWindow + 1 > h) return 0;  // no pixel has a whole window
  const int k = halfWindow;
  if (k <= 2) return FilterSmallWindow(image, k, BestSmallWindowKernels());
  const std::ptrdiff_t stride = nxr::RowStride(w);
  const std::size_t n = static_cast<std::size_t>(2 * k + 1) * (2 * k + 1);
  // Windows read the frame as it came, so every row band works from one
  // copy and its luminance, both made in bands first.
  const nxr::RowBands bands(h - 2 * k, 16);
  auto copy = nxr::NewArrayOrNull<std::uint8_t>(static_cast<std::size_t>(stride) * h);
  auto luminance = nxr::NewArrayOrNull<float>(PlaneSize(image));
  std::vector<std::uint64_t> keys;      // one window per band
  std::vector<std::ptrdiff_t> offset;  // of each window place from the first
  try {
    keys.resize(n * bands.count());
    offset.resize(n);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  if (!copy || !luminance) return NXR_OUT_OF_MEMORY;
  nxr::ForEachRowBand(h, 16, [&](int first, int end) {
    const std::size_t at = static_cast<std::size_t>(first) * stride;
    std::memcpy(copy.get() + at, image->bits + at, static_cast<std::size_t>(end - first) * stride);
    for (int y = first; y < end; ++y)
      nxr::ConvertRowToGrayscale(*image, NXR_GRAY_LUMINANCE, y, luminance.get() + static_cast<std::size_t>(y) * w);
  });
  const std::size_t rank = (n + 1) / 2;  // just above the middle
  const int side = 2 * k + 1;
  for (std::size_t i = 0; i < n; ++i)
    offset[i] = static_cast<std::ptrdiff_t>(i / side * stride + 3 * (i % side));
  nxr::RunRowBands(bands, [&](int band, nxr::RowBand rows) {
    // Window place of the chosen sample for each pixel of a chunk of a row.
    std::uint32_t place[kChunk];
    const auto bandKeys = keys.begin() + static_cast<std::ptrdiff_t>(n * band);
    for (int y = k + rows.first; y < k + rows.end; ++y) {
      for (int x0 = k; x0 <= w - k - 1; x0 += kChunk) {
        const int count = std::min(kChunk, w - k - x0);
        for (int j = 0; j < count; ++j) {
          std::size_t i = 0;
          for (int r = y - k; r <= y + k; ++r) {
            const float* l = luminance.get() + static_cast<std::size_t>(r) * w + x0 + j - k;
            for (int c = 0; c < side; ++c, ++i)
              bandKeys[i] = (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(l[c])) << 32) | i;
          }
          std::nth_element(bandKeys, bandKeys + static_cast<std::ptrdiff_t>(rank),
                           bandKeys + static_cast<std::ptrdiff_t>(n));
          place[j] = static_cast<std::uint32_t>(bandKeys[rank]);
        }
        const std::uint8_t* window =
            copy.get() + static_cast<std::size_t>(y - k) * stride + 3 * (x0 - k);
        std::uint8_t* out = nxr::MemoryRow(image, y) + 3 * x0;
        for (int j = 0; j < count; ++j) std::memcpy(out + 3 * j, window + 3 * j + offset[place[j]], 3);
      }
    }
  });
  return 0;
} NXR_CATCH_AS_STATUS

int nxr::process::FastMedianByChunks(ImageBuffer* image, float* plane, KeyedSixthSelector select,
                                     CopyChosen copyChosen) {
  const int w = image->width, h = image->height;
  // Each row's luminance is made a row ahead of the filter, from rows not yet
  // filtered, stored in the caller's plane as it is made and turned into
  // keys in a ring of three rows that the windows read while it is in the
  // cache.
  auto luminance = nxr::NewArrayOrNull<float>(static_cast<std::size_t>(w));
  auto ring = nxr::NewArrayOrNull<std::int32_t>(3 * static_cast<std::size_t>(w));
  if (!luminance || !ring) return NXR_OUT_OF_MEMORY;
  auto ringRow = [&](int y) { return ring.get() + static_cast<std::size_t>(y % 3) * w; };
  nxr::StreamedRows streamed;
  auto convertRow = [&](int y) {
    nxr::ConvertRowToGrayscale(*image, NXR_GRAY_LUMINANCE, y, luminance.get(),
                               plane + static_cast<std::size_t>(y) * w, streamed);
    LuminanceKeys(luminance.get(), w, ringRow(y));
  };
  convertRow(0);
  if (h > 1) convertRow(1);
  const int stride = nxr::RowStride(w);
  std::uint8_t place[kChunk];
  for (int y = 1; y <= h - 2; ++y) {
    convertRow(y + 1);
    std::uint8_t* row = nxr::MemoryRow(image, y);
    // The image row the next row's luminance reads first is asked for a
    // chunk at a time into the second-level cache, so that its reads from
    // memory overlap this row's filtering instead of stalling the luminance
    // pass (rows asked for whole, further ahead, were slower).
    const std::uint8_t* rowAhead = y + 2 < h ? nxr::MemoryRow(image, y + 2) : nullptr;
    for (int x0 = 1; x0 <= w - 2; x0 += kChunk) {
      const int count = std::min(kChunk, w - 1 - x0);
      if (rowAhead) {
        const int end = std::min(w, x0 + kChunk);
        for (int b = 3 * (x0 - 1); b < 3 * end; b += 64)
          _mm_prefetch(reinterpret_cast<const char*>(rowAhead + b), _MM_HINT_T1);
      }
      select(ringRow(y - 1), ringRow(y), ringRow(y + 1), x0, count, place);
      copyChosen(row + 3 * x0, count, place, stride);
    }
  }
  streamed.Finish();
  return 0;
}

NXR_UNDEFINED_LANES_BEGIN
// The fast median of pixels 1 .. width - 2 of a row, for processors with
// AVX-512 with VBMI and conflict detection, sixteen pixels at a time: the
// sorted columns stay in registers and the windows' second and third
// columns are shifted in from the next sixteen, and the chosen words are
// permuted out of the rows' words of the sixteen columns and the next
// sixteen, as ChooseNinthWordsAvx512 does. A pixel that takes its left
// neighbour (place 4) takes the word of the last pixel at or before it
// that does not, its lane found from the leading zeros of the lanes'
// bits, or the last word of the sixteen before when there is none: one
// permute of the two, the only step that waits for the sixteen before.
[[gnu::target("avx512f,avx512bw,avx512cd,avx512vbmi")]]
void nxr::process::FilterRowAvx512(const std::int32_t* const* keys, const std::uint32_t* const* words, int width,
                                   std::uint8_t* row, std::uint32_t* chosen, const std::uint8_t* ahead) {
  alignas(64) std::uint8_t narrowBytes[64];
  for (int i = 0; i < 64; ++i) narrowBytes[i] = static_cast<std::uint8_t>(i < 48 ? 4 * (i / 3) + i % 3 : 0);
  const __m512i narrow = _mm512_load_si512(narrowBytes);
  const __m512i columnBits = _mm512_set1_epi32(3), centreRow = _mm512_set1_epi32(4), last = _mm512_set1_epi32(31);
  // Lane i: the bits of lanes 0 .. i.
  const __m512i upTo = _mm512_setr_epi32(1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767,
                                         65535);
  const int count = width - 2;
  // Column j of each row: the first column of the window of pixel j + 1.
  const std::int32_t* below = keys[0];
  const std::int32_t* centre = keys[1];
  const std::int32_t* above = keys[2];
  // Held apart from the array, which the stores might otherwise reach.
  const std::uint32_t* const from[3] = {words[0], words[1], words[2]};
  __m512i lo0, mid0, hi0, now[3];
  SortColumns(below, centre, above, 0xffff, lo0, mid0, hi0);
  for (int r = 0; r < 3; ++r) now[r] = _mm512_loadu_si512(from[r]);
  // The new words of the sixteen pixels before, of which only the last is
  // read: the row's first pixel is kept.
  __m512i before = _mm512_set1_epi32(static_cast<int>(words[1][0]));
  int j = 0;
  for (; j < count; j += 16) {
    if (ahead) _mm_prefetch(reinterpret_cast<const char*>(ahead + 3 * j), _MM_HINT_T1);
    __m512i lo1, mid1, hi1, next[3];
    SortColumns(below + j + 16, centre + j + 16, above + j + 16, 0xffff, lo1, mid1, hi1);
    const __m512i sixth = SixthOfSixteen(lo0, mid0, hi0, lo1, mid1, hi1);
    for (int r = 0; r < 3; ++r) next[r] = _mm512_loadu_si512(from[r] + j + 16);
    const __m512i word = ChosenWordsOfSixteen(sixth, now, next);
    const __mmask16 takesLeft = _mm512_test_epi32_mask(sixth, centreRow) & _mm512_testn_epi32_mask(sixth, columnBits);
    // Lane i: the highest lane at or below i that keeps its own choice,
    // from the leading zeros of those lanes' bits up to i, as 31 - zeros in
    // the five low bits the permute reads: 31 where there is none, the
    // last word of the sixteen before.
    const __m512i zeros = _mm512_lzcnt_epi32(_mm512_andnot_si512(_mm512_broadcastmw_epi32(takesLeft), upTo));
    const __m512i taken = _mm512_permutex2var_epi32(word, _mm512_xor_si512(zeros, last), before);
    // The words of pixels j .. j + 15, stored where their row's line
    // begins (one store across two lines cost more than the shift).
    _mm512_store_si512(chosen + j, Shift<15>(taken, before));
    before = taken;
    const int left = count - j;
    const __mmask64 store = left >= 16 ? (__mmask64{1} << 48) - 1 : (__mmask64{1} << (3 * left)) - 1;
    _mm512_mask_storeu_epi8(row + 3 * (1 + j), store, _mm512_permutexvar_epi8(narrow, taken));
    lo0 = lo1, mid0 = mid1, hi0 = hi1;
    for (int r = 0; r < 3; ++r) now[r] = next[r];
  }
  // The pixel after the last vector's (the row's last pixel to filter
  // where the vectors end at it).
  chosen[j] = static_cast<std::uint32_t>(_mm_extract_epi32(_mm512_extracti32x4_epi32(before, 3), 3));
}
NXR_UNDEFINED_LANES_END

namespace {

// The one-pass forms' rows in rings, each row padded for the kernels'
// reads past it (`reach` words) and beginning a cache line: the keys of
// three rows, the words of the two rows as they came that the windows read
// (the row and the row above) and of two rows as filtered (the row below,
// read, and the row, written). The bottom row is never filtered, so it is
// packed straight among the filtered ones. pack(y, keys, words) makes row
// y's luminance in the plane, its keys and its words; filter(y, keys,
// words, chosen) filters row y from the three rows' keys and words.
template <class Pack, class Filter>
int FastMedianThroughRows(ImageBuffer* image, std::size_t reach, Pack pack, Filter filter) {
  const int w = image->width, h = image->height;
  const std::size_t padded = (static_cast<std::size_t>(w) + reach + 15) / 16 * 16;
  auto keyStore = nxr::NewArrayOrNull<std::int32_t>(3 * padded + 16);
  auto cameStore = nxr::NewArrayOrNull<std::uint32_t>(2 * padded + 16);
  auto filteredStore = nxr::NewArrayOrNull<std::uint32_t>(2 * padded + 16);
  if (!keyStore || !cameStore || !filteredStore) return NXR_OUT_OF_MEMORY;
  const auto lineStart = [](auto* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return p + ((at + 63) / 64 * 64 - at) / sizeof *p;
  };
  std::int32_t* keys = lineStart(keyStore.get());
  std::uint32_t* asCame = lineStart(cameStore.get());
  std::uint32_t* filtered = lineStart(filteredStore.get());
  // The padding is read but never chosen.
  std::fill_n(keys, 3 * padded, 0);
  std::fill_n(asCame, 2 * padded, 0u);
  std::fill_n(filtered, 2 * padded, 0u);
  const auto keyRow = [&](int y) { return keys + static_cast<std::size_t>(y % 3) * padded; };
  const auto cameRow = [&](int y) { return asCame + static_cast<std::size_t>(y % 2) * padded; };
  const auto filteredRow = [&](int y) { return filtered + static_cast<std::size_t>(y % 2) * padded; };
  pack(0, keyRow(0), filteredRow(0));
  if (h > 1) pack(1, keyRow(1), cameRow(1));
  for (int y = 1; y <= h - 2; ++y) {
    pack(y + 1, keyRow(y + 1), cameRow(y + 1));
    const std::int32_t* keyRows[3] = {keyRow(y - 1), keyRow(y), keyRow(y + 1)};
    const std::uint32_t* wordRows[3] = {filteredRow(y - 1), cameRow(y), cameRow(y + 1)};
    std::uint32_t* chosen = filteredRow(y);
    filter(y, keyRows, wordRows, chosen);
    // The row's ends are kept.
    chosen[0] = cameRow(y)[0];
    chosen[w - 1] = cameRow(y)[w - 1];
  }
  return 0;
}

}  // namespace

// Each row's luminance goes to the plane from the registers that make its
// keys and words, streamed past the cache.
int nxr::process::FastMedianAvx512Vbmi(ImageBuffer* image, float* plane) {
  const int w = image->width, h = image->height;
  nxr::StreamedRows streamed;
  const int status = FastMedianThroughRows(
      image, 32,
      [&](int y, std::int32_t* keys, std::uint32_t* words) {
        nxr::StreamLuminanceKeysWordsVbmi(*image, y, plane + static_cast<std::size_t>(y) * w, streamed,
                                          kBelowSmallestLuminance, keys, words);
      },
      [&](int y, const std::int32_t* const* keys, const std::uint32_t* const* words, std::uint32_t* chosen) {
        FilterRowAvx512(keys, words, w, nxr::MemoryRow(image, y), chosen,
                        y + 2 < h ? nxr::MemoryRow(image, y + 2) : nullptr);
      });
  streamed.Finish();
  return status;
}

int nxr::process::FastMedianAvx2(ImageBuffer* image, float* plane) {
  const int w = image->width;
  return FastMedianThroughRows(
      image, 16,
      [&](int y, std::int32_t* keys, std::uint32_t* words) {
        PackLuminanceRowAvx2(nxr::MemoryRow(image, y), w, plane + static_cast<std::size_t>(y) * w, keys, words);
      },
      [&](int y, const std::int32_t* const* keys, const std::uint32_t* const* words, std::uint32_t* chosen) {
        FilterRowAvx2(keys, words, w, nxr::MemoryRow(image, y), chosen);
      });
}

int NXR_FastMedianFilter(ImageBuffer* image, int /*reserved*/, float* plane) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!plane) return NXR_INVALID_PARAMETER;
  if (nxr::CpuHasAvx512Vbmi() && nxr::CpuHasAvx512Cd()) return FastMedianAvx512Vbmi(image, plane);
  if (nxr::CpuHasAvx2()) return FastMedianAvx2(image, plane);
  return FastMedianByChunks(image, plane, SelectSixthOfKeysPortable, CopyChosenBaseline);
} NXR_CATCH_AS_STATUS
