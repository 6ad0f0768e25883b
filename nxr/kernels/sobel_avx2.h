// The Sobel operator's three-tap sums for processors with AVX2 and FMA, as
// the 1D tool's direction guesses take them.
#pragma once

#include <immintrin.h>

namespace nxr {

// (a + 2 b) + c of eight floats from each, as the Sobel sums take them:
// 2 b is exact, so a + 2 b in one fused multiply-add is the same float, and
// it leaves the adders one operation fewer.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256 SobelTapSumAvx2(const float* a, const float* b,
                                                                               const float* c) {
  return _mm256_add_ps(_mm256_fmadd_ps(_mm256_set1_ps(2.0f), _mm256_loadu_ps(b), _mm256_loadu_ps(a)),
                       _mm256_loadu_ps(c));
}

// The vertical and horizontal Sobel sums of columns j .. j + 7 of the row
// mid, whose neighbours are down and up.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256 SobelGyAvx2(const float* down, const float* up,
                                                                           int j) {
  return _mm256_sub_ps(SobelTapSumAvx2(up + j - 1, up + j, up + j + 1),
                       SobelTapSumAvx2(down + j - 1, down + j, down + j + 1));
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256 SobelGxAvx2(const float* down, const float* mid,
                                                                           const float* up, int j) {
  return _mm256_sub_ps(SobelTapSumAvx2(down + j + 1, mid + j + 1, up + j + 1),
                       SobelTapSumAvx2(down + j - 1, mid + j - 1, up + j - 1));
}

}  // namespace nxr
