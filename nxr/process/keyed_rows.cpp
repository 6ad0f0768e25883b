// Keyed copies and weighted blends of rows (see keyed_rows.h).
#include "nxr/process/keyed_rows.h"

#include <immintrin.h>

#include "nxr/core/dispatch.h"

namespace nxr::process {
namespace {

bool IsKey(const std::uint8_t* p, RgbColor key) { return p[0] == key.B && p[1] == key.G && p[2] == key.R; }

// Bytes 0 .. 15 from p in the lower half and 12 .. 27 in the upper: four
// whole pixels at the start of each half.
[[gnu::target("avx2")]] inline __m256i LoadFourAndFour(const std::uint8_t* p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
}

}  // namespace

void CopyUnkeyedPortable(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* keyed, int n,
                         RgbColor key) {
  for (int i = 0; i < n; ++i, target += 3, source += 3, keyed += 3)
    if (!IsKey(keyed, key)) target[0] = source[0], target[1] = source[1], target[2] = source[2];
}

// Eight pixels a step, four in each half of a register: the key's bytes
// compared, a pixel's three results joined on its first byte and spread
// back over its three, the halves stored one after the other (the upper
// one puts the bytes 12 .. 15 that the lower one wrote back unchanged).
[[gnu::target("avx2")]]
void CopyUnkeyedAvx2(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* keyed, int n,
                     RgbColor key) {
  const auto b = static_cast<char>(key.B), g = static_cast<char>(key.G), r = static_cast<char>(key.R);
  const __m256i keyBytes = _mm256_setr_epi8(b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0,  //
                                            b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0);
  // A pixel's flag from its first byte; bytes 12 .. 15 take none (kept).
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, -1, -1, -1, -1,  //
                                          0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, -1, -1, -1, -1);
  const __m256i pixelBytes = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0,  //
                                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0);
  int i = 0;
  for (; 3 * i + 28 <= 3 * n; i += 8) {
    const std::ptrdiff_t at = 3 * static_cast<std::ptrdiff_t>(i);
    const __m256i same = _mm256_cmpeq_epi8(LoadFourAndFour(keyed + at), keyBytes);
    const __m256i all =
        _mm256_and_si256(same, _mm256_and_si256(_mm256_srli_si256(same, 1), _mm256_srli_si256(same, 2)));
    const __m256i take = _mm256_andnot_si256(_mm256_shuffle_epi8(all, spread), pixelBytes);
    const __m256i out = _mm256_blendv_epi8(LoadFourAndFour(target + at), LoadFourAndFour(source + at), take);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at + 12), _mm256_extracti128_si256(out, 1));
  }
  CopyUnkeyedPortable(target + 3 * i, source + 3 * i, keyed + 3 * i, n - i, key);
}

CopyUnkeyed BestCopyUnkeyed() { return CpuHasAvx2() ? CopyUnkeyedAvx2 : CopyUnkeyedPortable; }

void BlendBytesPortable(const std::uint8_t* overlay, const std::uint8_t* target, int bytes, float put,
                        float keep, std::uint8_t* out) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(overlay[i] * put + target[i] * keep);
}

// Eight bytes a step as floats; the products and the sum are the portable
// loop's, so are the bytes.
[[gnu::target("avx2")]]
void BlendBytesAvx2(const std::uint8_t* overlay, const std::uint8_t* target, int bytes, float put, float keep,
                    std::uint8_t* out) {
  const __m256 putLanes = _mm256_set1_ps(put), keepLanes = _mm256_set1_ps(keep);
  const __m256i firstOfEachHalf = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int i = 0;
  for (; i + 8 <= bytes; i += 8) {
    const __m256 o = _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(overlay + i))));
    const __m256 t = _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(target + i))));
    const __m256i sum = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(o, putLanes), _mm256_mul_ps(t, keepLanes)));
    // Each half packs its four sums into its first four bytes.
    const __m256i words = _mm256_packus_epi32(sum, sum);
    const __m256i packed = _mm256_packus_epi16(words, words);
    const __m256i joined = _mm256_permutevar8x32_epi32(packed, firstOfEachHalf);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(joined));
  }
  BlendBytesPortable(overlay + i, target + i, bytes - i, put, keep, out + i);
}

BlendBytes BestBlendBytes() { return CpuHasAvx2() ? BlendBytesAvx2 : BlendBytesPortable; }

}  // namespace nxr::process
