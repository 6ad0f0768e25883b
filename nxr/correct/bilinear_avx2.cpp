// The bilinear correction's position rows for processors with AVX2. Eight
// pixels at a time: each pixel's lower corner pair and upper corner pair
// come in as two eight-byte loads into one 128-bit lane, a byte shuffle and
// a transpose turn four such lanes into one register per channel holding
// the four corners of eight pixels, and the interpolation runs in floats
// with the operations, and their order, of the portable kernel. The sums
// and differences of corners are made in integers: they are small whole
// numbers, which the floats hold exactly, so their values are the same.
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "nxr/correct/bilinear_rows.h"

namespace nxr::correct {
namespace {

// Bytes of a pixel's lane (its lower pair at 0..5, upper pair at 8..13) to
// the corners A, B, C, D of one channel in one 32-bit word, blue, green
// then red; the fourth word is unused.
[[gnu::target("avx2")]] inline __m256i CornersByChannel() {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(0, 3, 8, 11, 1, 4, 9, 12, 2, 5, 10, 13, -1, -1, -1, -1));
}

// A pixel's lower corner pair in bytes 0-7 and its upper pair in 8-15.
[[gnu::target("avx2")]] inline __m128i Corners(const std::uint8_t* lower, int stride) {
  const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower));
  return _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(pair), reinterpret_cast<const double*>(lower + stride)));
}

// The pixels of lanes k and k + 4 of a group in lanes 0 and 1, from their
// offsets at.
[[gnu::target("avx2")]] inline __m256i TwoPixels(const std::uint8_t* src, int stride,
                                                const std::uint32_t* at, int k) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Corners(src + at[k], stride)),
                                 Corners(src + at[k + 4], stride), 1);
}

// Four signed bytes in each 32-bit word.
[[gnu::target("avx2")]] inline __m256i Bytes(char a, char b, char c, char d) {
  return _mm256_setr_epi8(a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d,
                          a, b, c, d, a, b, c, d);
}
// Two signed 16-bit halves in each 32-bit word.
[[gnu::target("avx2")]] inline __m256i Halves(short low, short high) {
  return _mm256_setr_epi16(low, high, low, high, low, high, low, high, low, high, low, high, low,
                           high, low, high);
}

// One channel of eight pixels from their corner bytes (A in the low byte
// of each word, then B, C, D): interpolated, limited and truncated.
[[gnu::target("avx2")]] inline __m256i Channel(__m256i corners, __m256 fx, __m256 fy, __m256 fxy) {
  // B - A and D - C in the halves of a word, then the differences and the
  // corner term D + A - B - C as whole words.
  const __m256i steps = _mm256_maddubs_epi16(corners, Bytes(-1, 1, -1, 1));
  const __m256i fromA = _mm256_maddubs_epi16(corners, Bytes(-1, 0, 1, 0));  // -A and C
  const __m256 A = _mm256_cvtepi32_ps(_mm256_and_si256(corners, _mm256_set1_epi32(0xff)));
  const __m256 BA = _mm256_cvtepi32_ps(_mm256_madd_epi16(steps, Halves(1, 0)));
  const __m256 CA = _mm256_cvtepi32_ps(_mm256_madd_epi16(fromA, Halves(1, 1)));
  const __m256 corner = _mm256_cvtepi32_ps(_mm256_madd_epi16(steps, Halves(-1, 1)));
  __m256 v = _mm256_add_ps(A, _mm256_mul_ps(BA, fx));
  v = _mm256_add_ps(v, _mm256_mul_ps(CA, fy));
  v = _mm256_add_ps(v, _mm256_mul_ps(corner, fxy));
  v = _mm256_max_ps(_mm256_min_ps(v, _mm256_set1_ps(255.0f)), _mm256_setzero_ps());
  return _mm256_cvttps_epi32(v);
}

// What every group of a row shares.
struct Row {
  const std::uint8_t* src;
  int stride;
  __m256i fill;
};

// The positions of eight pixels, unzipped lane by lane: the lanes hold
// pixels 0 1 4 5 2 3 6 7, and so do the offsets and words made from them
// until the words are stored.
struct Positions {
  __m256 sx, sy;
};
[[gnu::target("avx2")]] inline Positions Unzip(const BilinearPosition* p) {
  const float* xy = &p->sx;
  const __m256 first = _mm256_loadu_ps(xy), second = _mm256_loadu_ps(xy + 8);
  return {_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)),
          _mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))};
}

// The byte offsets of the lower left corners of eight pixels. Truncation
// is the floor of an inside position; an outside one reads the first
// pixel, its word unused.
[[gnu::target("avx2")]] inline void StoreCorners(const Row& row, const BilinearPosition* p,
                                                 std::uint32_t* at) {
  const Positions s = Unzip(p);
  const __m256i ix = _mm256_cvttps_epi32(s.sx), iy = _mm256_cvttps_epi32(s.sy);
  const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(row.stride)),
                                          _mm256_add_epi32(ix, _mm256_add_epi32(ix, ix)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                      _mm256_max_epi32(offset, _mm256_setzero_si256()));
}

// The words of the eight pixels at p, whose corners' offsets are at at.
template <bool kGrey>
[[gnu::target("avx2")]] inline __m256i Words(const Row& row, const BilinearPosition* p,
                                             const std::uint32_t* at) {
  // Lane h of register k holds the pixel of lane k + 4 h, its channels in
  // words 0-2.
  const __m256i byChannel = CornersByChannel();
  const __m256i r0 = _mm256_shuffle_epi8(TwoPixels(row.src, row.stride, at, 0), byChannel);
  const __m256i r1 = _mm256_shuffle_epi8(TwoPixels(row.src, row.stride, at, 1), byChannel);
  const __m256i r2 = _mm256_shuffle_epi8(TwoPixels(row.src, row.stride, at, 2), byChannel);
  const __m256i r3 = _mm256_shuffle_epi8(TwoPixels(row.src, row.stride, at, 3), byChannel);
  const Positions s = Unzip(p);
  // A position is inside or (-1, -1).
  const __m256 inside = _mm256_cmp_ps(s.sx, _mm256_setzero_ps(), _CMP_GE_OQ);
  const __m256 fx = _mm256_sub_ps(s.sx, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(s.sx)));
  const __m256 fy = _mm256_sub_ps(s.sy, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(s.sy)));
  const __m256 fxy = _mm256_mul_ps(fx, fy);
  // The transpose: one register per channel.
  const __m256i low01 = _mm256_unpacklo_epi32(r0, r1), low23 = _mm256_unpacklo_epi32(r2, r3);
  __m256i word = Channel(_mm256_unpacklo_epi64(low01, low23), fx, fy, fxy);
  if (kGrey) {
    word = _mm256_or_si256(word, _mm256_or_si256(_mm256_slli_epi32(word, 8),
                                                 _mm256_slli_epi32(word, 16)));
  } else {
    const __m256i high01 = _mm256_unpackhi_epi32(r0, r1), high23 = _mm256_unpackhi_epi32(r2, r3);
    const __m256i green = Channel(_mm256_unpackhi_epi64(low01, low23), fx, fy, fxy);
    const __m256i red = Channel(_mm256_unpacklo_epi64(high01, high23), fx, fy, fxy);
    word = _mm256_or_si256(word, _mm256_or_si256(_mm256_slli_epi32(green, 8),
                                                 _mm256_slli_epi32(red, 16)));
  }
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(row.fill), _mm256_castsi256_ps(word), inside));
}

// The 24 bytes of the pixels of eight words (in the lanes' order) at out,
// and 4 more after them that are not the pixels'.
[[gnu::target("avx2")]] inline void StorePixels(__m256i words, std::uint8_t* out) {
  const __m256i inOrder = _mm256_permute4x64_epi64(words, _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i packed = _mm256_shuffle_epi8(
      inOrder, _mm256_broadcastsi128_si256(
                 _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(packed, 1));
}

// The corners' offsets of the groups whose stores stay in the row first,
// into scratch, so that no group's loads wait for its own offsets to be
// worked out; those groups then go straight to the row. The last pixels
// go as groups filled out with outside positions, through a buffer.
template <bool kGrey>
[[gnu::target("avx2")]] void Groups(const Row& row, const BilinearPosition* positions, int count,
                                    std::uint32_t* scratch, std::uint8_t* out) {
  // A group at x writes to byte 3 x + 28, inside the row while x + 10 <= count.
  const int direct = count < 10 ? 0 : (count - 10) / 8 * 8 + 8;
  for (int x = 0; x < direct; x += 8) StoreCorners(row, positions + x, scratch + x);
  for (int x = 0; x < direct; x += 8)
    StorePixels(Words<kGrey>(row, positions + x, scratch + x), out + 3 * x);
  for (int x = direct; x < count; x += 8) {
    const int n = count - x < 8 ? count - x : 8;
    BilinearPosition last[8];
    std::uint32_t at[8];
    std::uint8_t bytes[28];
    for (int i = 0; i < 8; ++i) last[i] = i < n ? positions[x + i] : BilinearPosition{-1.0f, -1.0f};
    StoreCorners(row, last, at);
    StorePixels(Words<kGrey>(row, last, at), bytes);
    std::memcpy(out + 3 * x, bytes, 3 * static_cast<std::size_t>(n));
  }
}

}  // namespace

[[gnu::target("avx2")]]
void PositionRowAvx2(const std::uint8_t* src, int stride, const BilinearPosition* positions,
                     int count, std::uint32_t fillWord, bool grey, std::uint32_t* scratch,
                     std::uint8_t* out) {
  const Row row{src, stride, _mm256_set1_epi32(static_cast<std::int32_t>(fillWord))};
  if (grey)
    Groups<true>(row, positions, count, scratch, out);
  else
    Groups<false>(row, positions, count, scratch, out);
}

}  // namespace nxr::correct
