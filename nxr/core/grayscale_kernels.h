// The luminance row kernels behind MarkRowSpanInBand and
// WidenRangeByRowSpan, one per instruction set, exposed for the tests that
// compare each with the plain formula. Call one only where the processor
// has its instructions (nxr/core/dispatch.h).
#pragma once

#include <cstdint>

#include "nxr/types.h"

namespace nxr {

// Bits of columns left..right of memory row y whose luminance lies in
// lower..upper, as MarkRowSpanInBand writes them.
void MarkLuminanceVbmi(const ImageBuffer& image, int y, int left, int right, float lower, float upper,
                       std::uint64_t* words);
void MarkLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float lower, float upper,
                       std::uint64_t* words);
// *lo and *hi widened by the luminance of columns left..right of row y.
void WidenByLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float* lo, float* hi);

}  // namespace nxr
