// The fast 3 x 3 median's row kernels. The colour copy: each pixel of a
// row chunk takes the colour of its chosen window place, in place, from
// pixels already done where they are (the row below, the left neighbour),
// for processors without AVX2. For processors with AVX2, and with AVX-512
// with VBMI, the selection and the copy in one kernel, fed by rows made in
// one pass. All give the same bytes; the filter takes the widest the
// processor runs.
#pragma once

#include <cstdint>

#include "nxr/core/image_buffer.h"
#include "nxr/process/median_select.h"

namespace nxr::process {

// Pixels of a row a selection takes at most (whole vectors of eight and of
// sixteen).
constexpr int kMedianChunk = 1008;

// centre: the chunk's first pixel; place: window places 0..8 (rows from the
// lower one, each left to right), count of them, at most kMedianChunk;
// stride: bytes between rows. The pixel before the chunk is done.
using CopyChosen = void (*)(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenBaseline(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);

// The row of count pixels at bgr (blue, green, red): its luminance into
// plane (the floats of ConvertRowToGrayscale), their keys (LuminanceKeys)
// and the pixels as words (RowPack's words), for processors with AVX2.
void PackLuminanceRowAvx2(const std::uint8_t* bgr, int count, float* plane, std::int32_t* keys,
                          std::uint32_t* words);

// The fast median of pixels 1 .. width - 2 of a row, for processors with
// AVX2: each takes the word of the sixth-smallest key of its window (equal
// keys ordered by place) into row (its bytes, in place) and chosen (its
// word), a pixel choosing its left neighbour taking the word that neighbour
// was given. keys[i] and words[i], i = 0, 1, 2, are the rows' keys (place
// bits clear) and words from the row below to the row above: the row
// below's words as filtered, the others as they came. Reads keys and words
// to width + 16 and writes chosen to width + 7 (of which chosen[width - 1]
// on is not the row's).
void FilterRowAvx2(const std::int32_t* const* keys, const std::uint32_t* const* words, int width,
                   std::uint8_t* row, std::uint32_t* chosen);

// The same for processors with AVX-512 with VBMI and conflict detection
// (CpuHasAvx512Vbmi, CpuHasAvx512Cd), sixteen pixels at a time. Reads keys and words
// to width + 32 and writes chosen (64-byte aligned) from chosen[0], the
// row's first pixel's word as it came, to width + 16; `ahead`, if not null,
// is an image row asked for into the second-level cache as the row goes.
void FilterRowAvx512(const std::int32_t* const* keys, const std::uint32_t* const* words, int width,
                     std::uint8_t* row, std::uint32_t* chosen, const std::uint8_t* ahead);

// The fast median over the whole image (NXR_FastMedianFilter, its image
// checked and plane given) through a selection and a copy per row chunk,
// or through the AVX2 or AVX-512 rows above (each row's luminance, keys and
// words made in one pass); a status. The filter takes the widest the
// processor runs.
int FastMedianByChunks(ImageBuffer* image, float* plane, KeyedSixthSelector select, CopyChosen copy);
int FastMedianAvx2(ImageBuffer* image, float* plane);
int FastMedianAvx512Vbmi(ImageBuffer* image, float* plane);

}  // namespace nxr::process
