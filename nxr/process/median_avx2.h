// The 3 x 3 median's selection for processors with AVX2, shared by the
// general filter and the fast one, each of which picks its words in the
// registers that selected them. A window place here holds its row in the
// upper two bits (0, 4, 8) and its column in the lower two, which orders
// equal keys as places 0..8 do and gives row and column without a division
// by three; the comparisons are those of the portable selection.
#pragma once

#include <cstdint>
#include <immintrin.h>

namespace nxr::process {

// The eight columns of the three rows' keys at below, centre and above
// (from the row below up), each sorted, into lo, mid and hi (32-byte
// aligned), the centre and upper rows' keys marked with their rows.
[[gnu::target("avx2"), gnu::always_inline]] inline void SortEightColumnsAvx2(const std::int32_t* below,
                                                                            const std::int32_t* centre,
                                                                            const std::int32_t* above,
                                                                            std::int32_t* lo, std::int32_t* mid,
                                                                            std::int32_t* hi) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below));
  const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(centre)),
                                    _mm256_set1_epi32(4));
  const __m256i c = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(above)),
                                    _mm256_set1_epi32(8));
  const __m256i ab = _mm256_min_epi32(a, b), ba = _mm256_max_epi32(a, b);
  const __m256i bc = _mm256_min_epi32(ba, c);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lo), _mm256_min_epi32(ab, bc));
  _mm256_store_si256(reinterpret_cast<__m256i*>(mid), _mm256_max_epi32(ab, bc));
  _mm256_store_si256(reinterpret_cast<__m256i*>(hi), _mm256_max_epi32(ba, c));
}

// Eight sorted columns' keys from p + column, with the column's place in
// its window added.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i ColumnOfWindowsAvx2(const std::int32_t* p, int column) {
  return _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + column)),
                          _mm256_set1_epi32(column));
}

// The window places (low four bits of each lane) of the eight windows whose
// first columns are at lo, mid and hi, sorted as above, from the ten sorted
// columns there: the sixth of nine is the smallest of the largest middle,
// the median top and the largest of (largest bottom, median middle,
// smallest top), each column's place in its window added first.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i SixthOfEightAvx2(const std::int32_t* lo,
                                                                           const std::int32_t* mid,
                                                                           const std::int32_t* hi) {
  const __m256i l0 = ColumnOfWindowsAvx2(lo, 0), l1 = ColumnOfWindowsAvx2(lo, 1), l2 = ColumnOfWindowsAvx2(lo, 2);
  const __m256i m0 = ColumnOfWindowsAvx2(mid, 0), m1 = ColumnOfWindowsAvx2(mid, 1), m2 = ColumnOfWindowsAvx2(mid, 2);
  const __m256i h0 = ColumnOfWindowsAvx2(hi, 0), h1 = ColumnOfWindowsAvx2(hi, 1), h2 = ColumnOfWindowsAvx2(hi, 2);
  const __m256i mLow = _mm256_min_epi32(m0, m1), mHigh = _mm256_max_epi32(m0, m1);
  const __m256i medianMid = _mm256_max_epi32(mLow, _mm256_min_epi32(mHigh, m2));
  const __m256i topMid = _mm256_max_epi32(mHigh, m2);
  const __m256i hLow = _mm256_min_epi32(h0, h1);
  const __m256i medianTop = _mm256_max_epi32(hLow, _mm256_min_epi32(_mm256_max_epi32(h0, h1), h2));
  const __m256i cross = _mm256_max_epi32(_mm256_max_epi32(_mm256_max_epi32(l0, l1), l2),
                                         _mm256_max_epi32(medianMid, _mm256_min_epi32(hLow, h2)));
  return _mm256_and_si256(_mm256_min_epi32(_mm256_min_epi32(topMid, medianTop), cross), _mm256_set1_epi32(15));
}

// The words chosen by the places' bits: bit b of each lane moved into the
// lane's sign, which a blend reads; b where sign's lane has its sign bit
// set, else a; first, second where secondBit's sign is set, third where
// thirdBit's is.
template <int b>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i BitAsSignAvx2(__m256i lanes) {
  return _mm256_slli_epi32(lanes, 31 - b);
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i BlendBySignAvx2(__m256i a, __m256i b, __m256i sign) {
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(sign)));
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PickOfThreeAvx2(__m256i first, __m256i second,
                                                                            __m256i third, __m256i secondBit,
                                                                            __m256i thirdBit) {
  return BlendBySignAvx2(BlendBySignAvx2(first, second, secondBit), third, thirdBit);
}

// Eight words' low three bytes as 24: the first 16 in the low half, the
// last 8 at the start of the high half.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PixelBytesOfWordsAvx2(__m256i words) {
  const __m256i narrow =
      _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, narrow), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}
// Those 24 bytes stored at out.
[[gnu::target("avx2"), gnu::always_inline]] inline void StorePixelBytesAvx2(__m256i bytes, std::uint8_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
}

}  // namespace nxr::process
