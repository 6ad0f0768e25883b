// The luminance row kernels behind MarkRowSpanInBand and
// WidenRangeByRowSpan, one per instruction set, exposed for the tests that
// compare each with the plain formula. Call one only where the processor
// has its instructions (nxr/core/dispatch.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "nxr/types.h"

namespace nxr {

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
