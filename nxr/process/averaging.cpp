// The average of several images.
//
// The row kernels for AVX2 and AVX-512 read a register's width of every
// image's row in turn and keep the sums in registers, so each image is
// read as one steady stream running alongside the others, with each row
// asked for a little ahead. Summing whole rows one image after the other
// instead (the baseline) reads in bursts the processor's prefetchers
// follow poorly, and takes more than twice as long on one thread.
#include "nxr/process/averaging.h"

#include <algorithm>
#include <cstddef>
#include <immintrin.h>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/row_bands.h"
#include "nxr/enhance.h"
#include "nxr/process/remap.h"

namespace nxr::process {
namespace {

// Rows summed in registers at once; with more images, the sums of each
// group are kept in the scratch row between groups. Sixteen rows asked for
// kAhead bytes ahead stay well inside the first-level cache.
constexpr int kGroup = 16;
constexpr int kAhead = 1024;

// The whole-row loops, vectorised for the processor: sums start from the
// first row, add the others, and are divided as floats.
NXR_VECTOR_KERNEL(void, StartSums, (std::uint16_t* __restrict sums, const std::uint8_t* p, int bytes),
                  (sums, p, bytes)) {
  for (int i = 0; i < bytes; ++i) sums[i] = p[i];
}
NXR_VECTOR_KERNEL(void, StartSums, (std::uint32_t* __restrict sums, const std::uint8_t* p, int bytes),
                  (sums, p, bytes)) {
  for (int i = 0; i < bytes; ++i) sums[i] = p[i];
}
NXR_VECTOR_KERNEL(void, AddToSums, (std::uint16_t* __restrict sums, const std::uint8_t* p, int bytes),
                  (sums, p, bytes)) {
  for (int i = 0; i < bytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + p[i]);
}
NXR_VECTOR_KERNEL(void, AddToSums, (std::uint32_t* __restrict sums, const std::uint8_t* p, int bytes),
                  (sums, p, bytes)) {
  for (int i = 0; i < bytes; ++i) sums[i] += p[i];
}
NXR_VECTOR_KERNEL(void, DivideSums, (const std::uint16_t* sums, std::uint8_t* __restrict out, int bytes, float n),
                  (sums, out, bytes, n)) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(static_cast<float>(sums[i]) / n);
}
NXR_VECTOR_KERNEL(void, DivideSums, (const std::uint32_t* sums, std::uint8_t* __restrict out, int bytes, float n),
                  (sums, out, bytes, n)) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(static_cast<float>(sums[i]) / n);
}

template <class Sum>
void AverageWholeRows(const std::uint8_t* const* rows, int count, Sum* sums, std::uint8_t* out,
                      int bytes) {
  StartSums(sums, rows[0], bytes);
  for (int k = 1; k < count; ++k) AddToSums(sums, rows[k], bytes);
  DivideSums(sums, out, bytes, static_cast<float>(count));
}

// Rows first .. end - 1 of a group, bytes from .. to - 1, one at a time:
// the end of a row the vectors leave.
void SumGroupAlone(const std::uint8_t* const* rows, int first, int end, int count,
                   std::uint16_t* sums, std::uint8_t* out, int from, int to) {
  for (int x = from; x < to; ++x) {
    unsigned sum = first == 0 ? 0 : sums[x];
    for (int k = first; k < end; ++k) sum += rows[k][x];
    if (end == count)
      out[x] = static_cast<std::uint8_t>(static_cast<float>(sum) / static_cast<float>(count));
    else
      sums[x] = static_cast<std::uint16_t>(sum);
  }
}

// Eight sums divided by n, truncated.
[[gnu::target("avx2")]] inline __m256i Divide8(__m128i sums, __m256 n) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(sums)), n));
}

// The AVX-512 conversions in their zero-masked forms with every lane kept:
// the plain forms start from an undefined register, which GCC reports as
// used uninitialised.
constexpr __mmask8 kAll8 = 0xff;
constexpr __mmask16 kAll16 = 0xffff;
constexpr __mmask32 kAll32 = 0xffffffff;

[[gnu::target("avx512f")]] inline __m256i LowerHalf(__m512i v) {
  return _mm512_maskz_extracti64x4_epi64(kAll8, v, 0);
}
[[gnu::target("avx512f")]] inline __m256i UpperHalf(__m512i v) {
  return _mm512_maskz_extracti64x4_epi64(kAll8, v, 1);
}

// Thirty-two bytes widened to 16-bit lanes.
[[gnu::target("avx512f,avx512bw")]] inline __m512i Widen(__m256i bytes) {
  return _mm512_maskz_cvtepu8_epi16(kAll32, bytes);
}

// Sixteen sums divided by n, truncated.
[[gnu::target("avx512f")]] inline __m128i Divide16(__m256i sums, __m512 n) {
  const __m512 f = _mm512_maskz_cvtepi32_ps(kAll16, _mm512_maskz_cvtepu16_epi32(kAll16, sums));
  return _mm512_maskz_cvtepi32_epi8(kAll16, _mm512_maskz_cvttps_epi32(kAll16, _mm512_div_ps(f, n)));
}

}  // namespace

void AverageRowBaseline(const std::uint8_t* const* rows, int count, std::uint16_t* sums,
                        std::uint8_t* out, int bytes) {
  AverageWholeRows(rows, count, sums, out, bytes);
}

[[gnu::target("avx2")]] void AverageRowAvx2(const std::uint8_t* const* rows, int count,
                                            std::uint16_t* sums, std::uint8_t* out, int bytes) {
  const __m256 n = _mm256_set1_ps(static_cast<float>(count));
  // Undoes the lane order of the two packs.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const int whole = bytes / 32 * 32;
  for (int first = 0; first < count; first += kGroup) {
    const int end = std::min(count, first + kGroup);
    for (int x = 0; x < whole; x += 32) {
      __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
      if (first > 0) {
        low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x));
        high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x + 16));
      }
      for (int k = first; k < end; ++k) {
        _mm_prefetch(reinterpret_cast<const char*>(rows[k] + x + kAhead), _MM_HINT_T0);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + x));
        low = _mm256_add_epi16(low, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
        high = _mm256_add_epi16(high, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
      }
      if (end < count) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + x), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + x + 16), high);
        continue;
      }
      const __m256i a = _mm256_packus_epi32(Divide8(_mm256_castsi256_si128(low), n),
                                            Divide8(_mm256_extracti128_si256(low, 1), n));
      const __m256i b = _mm256_packus_epi32(Divide8(_mm256_castsi256_si128(high), n),
                                            Divide8(_mm256_extracti128_si256(high, 1), n));
      const __m256i averages = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), averages);
    }
    SumGroupAlone(rows, first, end, count, sums, out, whole, bytes);
  }
}

namespace {

// Bytes x .. x + 63 of rows first .. end - 1 (of count), added to the sums
// the earlier groups left, then kept for the next group or divided. A row's
// last chunk, shorter than a register, is read and written through the
// mask of its bytes; whole chunks are read 32 bytes at a time straight
// into the widening, which spares the shuffles of splitting a register.
template <bool kWhole>
[[gnu::target("avx512f,avx512bw")]] inline void AverageChunkAvx512(
    const std::uint8_t* const* rows, int first, int end, int count, std::uint16_t* sums,
    std::uint8_t* out, int x, __mmask64 m, __m512 n) {
  const auto mLow = static_cast<__mmask32>(m), mHigh = static_cast<__mmask32>(m >> 32);
  __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512();
  if (first > 0) {
    low = _mm512_maskz_loadu_epi16(mLow, sums + x);
    high = _mm512_maskz_loadu_epi16(mHigh, sums + x + 32);
  }
  for (int k = first; k < end; ++k) {
    const std::uint8_t* p = rows[k] + x;
    _mm_prefetch(reinterpret_cast<const char*>(p + kAhead), _MM_HINT_T0);
    __m256i a, b;
    if constexpr (kWhole) {
      a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    } else {
      const __m512i v = _mm512_maskz_loadu_epi8(m, p);
      a = LowerHalf(v), b = UpperHalf(v);
    }
    low = _mm512_add_epi16(low, Widen(a));
    high = _mm512_add_epi16(high, Widen(b));
  }
  if (end < count) {
    _mm512_mask_storeu_epi16(sums + x, mLow, low);
    _mm512_mask_storeu_epi16(sums + x + 32, mHigh, high);
    return;
  }
  __m512i averages = _mm512_zextsi128_si512(Divide16(LowerHalf(low), n));
  averages = _mm512_inserti32x4(averages, Divide16(UpperHalf(low), n), 1);
  averages = _mm512_inserti32x4(averages, Divide16(LowerHalf(high), n), 2);
  averages = _mm512_inserti32x4(averages, Divide16(UpperHalf(high), n), 3);
  if constexpr (kWhole)
    _mm512_storeu_si512(out + x, averages);
  else
    _mm512_mask_storeu_epi8(out + x, m, averages);
}

}  // namespace

[[gnu::target("avx512f,avx512bw")]] void AverageRowAvx512(const std::uint8_t* const* rows,
                                                          int count, std::uint16_t* sums,
                                                          std::uint8_t* out, int bytes) {
  const __m512 n = _mm512_set1_ps(static_cast<float>(count));
  const int whole = bytes / 64 * 64;
  for (int first = 0; first < count; first += kGroup) {
    const int end = std::min(count, first + kGroup);
    for (int x = 0; x < whole; x += 64)
      AverageChunkAvx512<true>(rows, first, end, count, sums, out, x, ~__mmask64{0}, n);
    if (whole < bytes)
      AverageChunkAvx512<false>(rows, first, end, count, sums, out, whole,
                                (__mmask64{1} << (bytes - whole)) - 1, n);
  }
}

AverageRow BestAverageRow() {
  return nxr::CpuHasAvx512Bw() ? AverageRowAvx512
         : nxr::CpuHasAvx2()   ? AverageRowAvx2
                               : AverageRowBaseline;
}

}  // namespace nxr::process

using namespace nxr::process;

int NXR_ImageAveraging(ImageBuffer** images, int count, ImageBuffer* result) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (count <= 0) return NXR_INVALID_PARAMETER;
  if (!result || !images) return NXR_NULL_IMAGE;
  for (int k = 0; k < count; ++k)
    if (!images[k]) return NXR_NULL_IMAGE;
  for (int k = 0; k < count; ++k)
    if (!SameSize(images[k], result)) return NXR_DIFFERENT_IMAGES;
  const int bytes = 3 * result->width;
  const bool narrow = count <= kMostNarrowAveraged;
  // Per band: one row of sums and the images' row addresses.
  const nxr::RowBands bands(result->height, 16);
  const auto cells = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(bands.count());
  auto sums16 = narrow ? nxr::NewArrayOrNull<std::uint16_t>(cells) : nullptr;
  auto sums32 = narrow ? nullptr : nxr::NewArrayOrNull<std::uint32_t>(cells);
  auto rows = nxr::NewArrayOrNull<const std::uint8_t*>(static_cast<std::size_t>(count) *
                                                       static_cast<std::size_t>(bands.count()));
  if ((!sums16 && !sums32) || !rows) return NXR_OUT_OF_MEMORY;
  const AverageRow average = BestAverageRow();
  nxr::RunRowBands(bands, [&](int band, nxr::RowBand span) {
    const std::size_t at = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(band);
    const std::uint8_t** row = rows.get() + static_cast<std::size_t>(count) * static_cast<std::size_t>(band);
    for (int y = span.first; y < span.end; ++y) {
      for (int k = 0; k < count; ++k) row[k] = nxr::MemoryRow(images[k], y);
      if (narrow)
        average(row, count, sums16.get() + at, nxr::MemoryRow(result, y), bytes);
      else
        AverageWholeRows(row, count, sums32.get() + at, nxr::MemoryRow(result, y), bytes);
    }
  });
  return 0;
} NXR_CATCH_AS_STATUS
