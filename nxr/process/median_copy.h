// The fast 3 x 3 median's row kernels. The colour copy: each pixel of a
// row chunk takes the colour of its chosen window place, in place, from
// pixels already done where they are (the row below, the left neighbour).
// One version per instruction set, all giving the same bytes; the filter
// takes the widest the processor runs. For processors with AVX2 but not the
// AVX-512 copy, the selection and the copy in one, fed by rows made in one
// pass.
#pragma once

#include <cstdint>

#include "nxr/core/image_buffer.h"
#include "nxr/process/median_select.h"

namespace nxr::process {

// Pixels of a row a copy takes at most: whole groups of the widest copy
// (21 pixels) and of the selection's vectors (16), so only a row's last
// chunk has pixels left over for the copy one at a time.
constexpr int kMedianChunk = 1008;

// centre: the chunk's first pixel; place: window places 0..8 (rows from the
// lower one, each left to right), count of them, at most kMedianChunk;
// stride: bytes between rows. The pixel before the chunk is done.
using CopyChosen = void (*)(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenBaseline(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);
void CopyChosenAvx512(std::uint8_t* centre, int count, const std::uint8_t* place, int stride);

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

// The fast median over the whole image (NXR_FastMedianFilter, its image
// checked and plane given) through a selection and a copy per row chunk,
// or through the AVX2 rows above; a status. The filter takes the widest
// the processor runs.
int FastMedianByChunks(ImageBuffer* image, float* plane, KeyedSixthSelector select, CopyChosen copy);
int FastMedianAvx2(ImageBuffer* image, float* plane);

}  // namespace nxr::process
