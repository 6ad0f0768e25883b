// The luminance row kernels behind MarkRowSpanInBand and
// WidenRangeByRowSpan, one per instruction set, exposed for the tests that
// compare each with the plain formula, and the luminance of eight pixels
// that they and the fast median's rows share. Call one only where the
// processor has its instructions (nxr/core/dispatch.h). Included only by
// the library, which is compiled without contraction of a multiply and its
// add, so every form below gives the plane's floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "nxr/types.h"

namespace nxr {

class StreamedRows;

// The luminance of a colour, and of the pixel at p (blue, green, red), as
// the plane has it.
inline float LuminanceOf(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }
inline float PixelLuminance(const std::uint8_t* p) {
  return LuminanceOf(static_cast<float>(p[2]), static_cast<float>(p[1]), static_cast<float>(p[0]));
}

// The luminance eight pixels at a time for processors without byte permutes
// across a register: each 128-bit half takes four pixels' twelve bytes and
// one byte shuffle per channel widens them to 32-bit lanes. The products and
// sums are those of PixelLuminance in its order, so the floats are the same.
struct LuminanceAvx2 {
  __m256i blue, green, red;
  __m256 kRed, kGreen, kBlue;

  [[gnu::target("avx2")]] LuminanceAvx2()
      : blue(_mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1, 3, -1,
                              -1, -1, 6, -1, -1, -1, 9, -1, -1, -1)),
        green(_mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1, -1, 4,
                               -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1)),
        red(_mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1, 5, -1,
                             -1, -1, 8, -1, -1, -1, 11, -1, -1, -1)),
        kRed(_mm256_set1_ps(0.299f)),
        kGreen(_mm256_set1_ps(0.587f)),
        kBlue(_mm256_set1_ps(0.114f)) {}

  // The bytes of pixels p[0 .. 7], four in each half; reads the 28 bytes
  // from p, four past the last pixel.
  [[gnu::target("avx2")]] static __m256i Bytes(const std::uint8_t* p) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
  }

  [[gnu::target("avx2")]] __m256 Of(__m256i bytes) const {
    const __m256 r = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(bytes, red));
    const __m256 g = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(bytes, green));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(bytes, blue));
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kRed, r), _mm256_mul_ps(kGreen, g)),
                         _mm256_mul_ps(kBlue, b));
  }

  [[gnu::target("avx2")]] __m256 Eight(const std::uint8_t* p) const { return Of(Bytes(p)); }

  // Whether Eight(p + 3 * i) stays within a row of n pixels from p.
  static bool Fits(std::ptrdiff_t i, std::ptrdiff_t n) { return 3 * i + 28 <= 3 * n; }
};

// The fast median's rows, for processors with VBMI: row y's luminance into
// plane[0 .. width - 1] (the floats of ConvertRowToGrayscale, streamed
// through `streamed` where the plane is aligned as floats are), and from
// the same registers each pixel's key, its luminance's float bits less
// keyBelow (0 if below) over four clear bits, and its word (blue, green,
// red in the three low bytes, the fourth 0). Writes keys and words to the
// width rounded up to 16 (0 past the width).
void StreamLuminanceKeysWordsVbmi(const ImageBuffer& image, int y, float* plane, StreamedRows& streamed,
                                  std::int32_t keyBelow, std::int32_t* keys, std::uint32_t* words);
// Bits of columns left..right of memory row y whose luminance lies in
// lower..upper, as MarkRowSpanInBand writes them.
void MarkLuminanceVbmi(const ImageBuffer& image, int y, int left, int right, float lower, float upper,
                       std::uint64_t* words);
void MarkLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float lower, float upper,
                       std::uint64_t* words);
// The luminance of columns left..right of memory rows bottom..top into out,
// each row outStride floats after the one below: the values
// ConvertRoiToGrayscalePlane writes.
void ConvertLuminanceAvx2(const ImageBuffer& image, int left, int right, int bottom, int top, float* out,
                          std::ptrdiff_t outStride);
// *lo and *hi widened by the luminance of columns left..right of row y.
void WidenByLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float* lo, float* hi);

}  // namespace nxr
