// The fast 3 x 3 median's rows for processors with AVX2: each row's
// luminance, keys and words made in one pass, and the selection and the
// colour copy of a row in one, the chosen words picked in the registers
// that selected them instead of places being stored and read back.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "nxr/core/grayscale_kernels.h"
#include "nxr/process/median_avx2.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"

namespace nxr::process {
namespace {

constexpr int kChunk = kMedianChunk;

// For each set of eight pixels that take their left neighbour (bit i for
// lane i), the lane of the last pixel at or before each that does not, -1
// (all ones) where there is none.
struct LastOwnLanes {
  alignas(32) std::int32_t lane[256][8];
};
constexpr LastOwnLanes MakeLastOwnLanes() {
  LastOwnLanes t{};
  for (int takesLeft = 0; takesLeft < 256; ++takesLeft) {
    int last = -1;
    for (int i = 0; i < 8; ++i) {
      if (!(takesLeft >> i & 1)) last = i;
      t.lane[takesLeft][i] = last;
    }
  }
  return t;
}
constexpr LastOwnLanes kLastOwn = MakeLastOwnLanes();

[[gnu::target("avx2")]] inline __m256i Load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

}  // namespace

// Eight pixels at a time while a 28-byte read stays in the row, the rest
// one at a time; the keys are those of LuminanceKeys, made from the floats
// in the registers that made them.
[[gnu::target("avx2")]]
void PackLuminanceRowAvx2(const std::uint8_t* bgr, int count, float* plane, std::int32_t* keys,
                          std::uint32_t* words) {
  const LuminanceAvx2 luminance;
  const __m256i spread =
      _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
  const __m256i below = _mm256_set1_epi32(kBelowSmallestLuminance), zero = _mm256_setzero_si256();
  int j = 0;
  for (; LuminanceAvx2::Fits(j, count); j += 8) {
    const __m256i bytes = LuminanceAvx2::Bytes(bgr + 3 * j);
    const __m256 sum = luminance.Of(bytes);
    _mm256_storeu_ps(plane + j, sum);
    const __m256i rank = _mm256_max_epi32(_mm256_sub_epi32(_mm256_castps_si256(sum), below), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j), _mm256_slli_epi32(rank, 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + j), _mm256_shuffle_epi8(bytes, spread));
  }
  for (; j < count; ++j) {
    const std::uint8_t* p = bgr + 3 * j;
    const float sum = PixelLuminance(p);
    std::memcpy(plane + j, &sum, sizeof sum);  // a plane from outside need not be aligned
    keys[j] = std::max(std::bit_cast<std::int32_t>(sum) - kBelowSmallestLuminance, 0) << 4;
    words[j] = p[0] | p[1] << 8 | p[2] << 16;
  }
}

// Eight pixels at a time. The columns of a chunk are sorted first and
// stored; each eight windows then read their columns back at three offsets
// and take the portable selection's comparisons in its order, so the
// chosen key and its place are that selection's. The place's column bits
// and row bits pick the word, each moved to the sign bit that the blends
// read: the row below's words as filtered, the others' as they came, which
// is what the filter in place reads there. A pixel that takes its left neighbour (place 4 here) takes
// the word the last pixel at or before it that did not was given, its lane
// looked up from which of the eight take their left neighbours, or the
// last word of the eight before when there is none.
[[gnu::target("avx2")]]
void FilterRowAvx2(const std::int32_t* const* keys, const std::uint32_t* const* words, int width,
                   std::uint8_t* row, std::uint32_t* chosen) {
  alignas(32) std::int32_t lo[kChunk + 16], mid[kChunk + 16], hi[kChunk + 16];
  const __m256i centreRow = _mm256_set1_epi32(4);
  const __m256i last7 = _mm256_set1_epi32(7);
  // The new word of the pixel before the eight, in every lane: the row's
  // first pixel is kept.
  __m256i carry = _mm256_set1_epi32(static_cast<int>(words[1][0]));
  for (int x0 = 1; x0 <= width - 2; x0 += kChunk) {
    const int count = std::min(kChunk, width - 1 - x0);
    const int vectors = (count + 7) / 8 * 8;
    const std::int32_t* below = keys[0] + x0 - 1;
    const std::int32_t* centre = keys[1] + x0 - 1;
    const std::int32_t* above = keys[2] + x0 - 1;
    for (int j = 0; j < vectors + 8; j += 8)
      SortEightColumnsAvx2(below + j, centre + j, above + j, lo + j, mid + j, hi + j);
    const std::uint32_t* wordsBelow = words[0] + x0 - 1;
    const std::uint32_t* wordsCentre = words[1] + x0 - 1;
    const std::uint32_t* wordsAbove = words[2] + x0 - 1;
    for (int j = 0; j < vectors; j += 8) {
      const __m256i sixth = SixthOfEightAvx2(lo + j, mid + j, hi + j);
      // Column bit 0 and 1, row bit 2 (the row) and 3 (the row above).
      const __m256i second = BitAsSignAvx2<0>(sixth), third = BitAsSignAvx2<1>(sixth);
      const __m256i fromBelow =
          PickOfThreeAvx2(Load(wordsBelow + j), Load(wordsBelow + j + 1), Load(wordsBelow + j + 2), second, third);
      const __m256i fromAbove =
          PickOfThreeAvx2(Load(wordsAbove + j), Load(wordsAbove + j + 1), Load(wordsAbove + j + 2), second, third);
      // The row's first column is the left neighbour, taken below.
      const __m256i fromRow = BlendBySignAvx2(Load(wordsCentre + j + 1), Load(wordsCentre + j + 2), third);
      const __m256i word =
          PickOfThreeAvx2(fromBelow, fromRow, fromAbove, BitAsSignAvx2<2>(sixth), BitAsSignAvx2<3>(sixth));
      const __m256i takesLeft = _mm256_cmpeq_epi32(sixth, centreRow);
      const __m256i last = Load(kLastOwn.lane[_mm256_movemask_ps(_mm256_castsi256_ps(takesLeft))]);
      const __m256i local = _mm256_permutevar8x32_epi32(word, last);
      const __m256i taken = BlendBySignAvx2(local, carry, last);
      // Only a blend waits for the eight before.
      carry = BlendBySignAvx2(_mm256_permutevar8x32_epi32(local, last7), carry,
                              _mm256_permutevar8x32_epi32(last, last7));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(chosen + x0 + j), taken);
      const __m256i bytes = PixelBytesOfWordsAvx2(taken);
      std::uint8_t* out = row + 3 * (x0 + j);
      if (j + 8 <= count) {
        StorePixelBytesAvx2(bytes, out);
      } else {  // the row's last pixels: the pixel after them is kept
        alignas(32) std::uint8_t last24[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(last24), bytes);
        std::memcpy(out, last24, 3 * static_cast<std::size_t>(count - j));
      }
    }
  }
}

}  // namespace nxr::process
