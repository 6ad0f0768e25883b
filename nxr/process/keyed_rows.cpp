// Keyed copies and weighted blends of rows (see keyed_rows.h).
#include "nxr/process/keyed_rows.h"

#include <immintrin.h>

#include <cstring>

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

// The lower half to bytes 0 .. 15, then the upper to 12 .. 27: bytes 12 ..
// 15 end as the upper half has them, 24 .. 27 as the upper half read them.
[[gnu::target("avx2")]] inline void StoreFourAndFour(std::uint8_t* p, __m256i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), _mm256_extracti128_si256(v, 1));
}

// The byte mask of all eight pixels of a step taken.
constexpr unsigned kAllEight = 0x0fff0fffu;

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
    // A step of key pixels leaves the target alone and one of none
    // overwrites it: neither needs it read.
    const unsigned taken = static_cast<unsigned>(_mm256_movemask_epi8(take));
    if (taken == 0) continue;
    if (taken == kAllEight) {
      std::memcpy(target + at, source + at, 24);
      continue;
    }
    StoreFourAndFour(target + at, _mm256_blendv_epi8(LoadFourAndFour(target + at), LoadFourAndFour(source + at), take));
  }
  CopyUnkeyedPortable(target + 3 * i, source + 3 * i, keyed + 3 * i, n - i, key);
}

CopyUnkeyed BestCopyUnkeyed() { return CpuHasAvx2() ? CopyUnkeyedAvx2 : CopyUnkeyedPortable; }

void BlendUnkeyedPortable(std::uint8_t* target, const std::uint8_t* overlay, int n, RgbColor key, float put,
                          float keep) {
  for (int i = 0; i < n; ++i, target += 3, overlay += 3) {
    if (IsKey(overlay, key)) continue;
    for (int c = 0; c < 3; ++c) target[c] = static_cast<std::uint8_t>(overlay[c] * put + target[c] * keep);
  }
}

namespace {

// Eight bytes blended as floats into the low eight of the result; the
// products and the sum are the portable loop's, so are the bytes.
[[gnu::target("avx2")]] inline __m128i BlendEight(const std::uint8_t* overlay, const std::uint8_t* target,
                                                  __m256 put, __m256 keep) {
  const __m256 o =
      _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(overlay))));
  const __m256 t =
      _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(target))));
  const __m256i sum = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(o, put), _mm256_mul_ps(t, keep)));
  // Each half packs its four sums into its first four bytes.
  const __m256i words = _mm256_packus_epi32(sum, sum);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

}  // namespace

// The keyed copy's steps, blending only the steps that take a pixel.
[[gnu::target("avx2")]]
void BlendUnkeyedAvx2(std::uint8_t* target, const std::uint8_t* overlay, int n, RgbColor key, float put,
                      float keep) {
  const auto b = static_cast<char>(key.B), g = static_cast<char>(key.G), r = static_cast<char>(key.R);
  const __m256i keyBytes = _mm256_setr_epi8(b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0,  //
                                            b, g, r, b, g, r, b, g, r, b, g, r, 0, 0, 0, 0);
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, -1, -1, -1, -1,  //
                                          0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, -1, -1, -1, -1);
  const __m256i pixelBytes = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0,  //
                                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0);
  const __m256 putLanes = _mm256_set1_ps(put), keepLanes = _mm256_set1_ps(keep);
  int i = 0;
  for (; 3 * i + 28 <= 3 * n; i += 8) {
    const std::ptrdiff_t at = 3 * static_cast<std::ptrdiff_t>(i);
    const __m256i same = _mm256_cmpeq_epi8(LoadFourAndFour(overlay + at), keyBytes);
    const __m256i all =
        _mm256_and_si256(same, _mm256_and_si256(_mm256_srli_si256(same, 1), _mm256_srli_si256(same, 2)));
    const __m256i take = _mm256_andnot_si256(_mm256_shuffle_epi8(all, spread), pixelBytes);
    const unsigned taken = static_cast<unsigned>(_mm256_movemask_epi8(take));
    if (taken == 0) continue;
    // Bytes 0 .. 15 and 16 .. 23 of the step.
    const __m128i first = _mm_unpacklo_epi64(BlendEight(overlay + at, target + at, putLanes, keepLanes),
                                             BlendEight(overlay + at + 8, target + at + 8, putLanes, keepLanes));
    const __m128i last = BlendEight(overlay + at + 16, target + at + 16, putLanes, keepLanes);
    if (taken == kAllEight) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), first);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(target + at + 16), last);
      continue;
    }
    const __m256i blended = _mm256_inserti128_si256(_mm256_castsi128_si256(first), _mm_alignr_epi8(last, first, 12), 1);
    StoreFourAndFour(target + at, _mm256_blendv_epi8(LoadFourAndFour(target + at), blended, take));
  }
  BlendUnkeyedPortable(target + 3 * i, overlay + 3 * i, n - i, key, put, keep);
}

BlendUnkeyed BestBlendUnkeyed() { return CpuHasAvx2() ? BlendUnkeyedAvx2 : BlendUnkeyedPortable; }

}  // namespace nxr::process
