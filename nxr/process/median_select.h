// The medians' per-row kernels for each instruction set, all giving the
// same results: the window place of each 3 x 3 window's median, and each
// row's pixels packed in words with their luminance's keys. The filters
// take the widest the processor runs; the tests compare each with the
// portable one and run the filter through each.
#pragma once

#include <cstdint>

#include "nxr/core/image_buffer.h"

namespace nxr::process {

// For the pixels x0 .. x0 + count - 1 (count at most kMedianChunk) of a row,
// the window place (0..8: rows from the lower one, each left to right) of
// the sixth-smallest key of each 3 x 3 window, equal keys ordered by place,
// from the rows of keys below, at and above it. Keys are non-negative,
// below 2^27 and have their four low bits clear (LuminanceKeys, PackRow*);
// each row's keys are made once for the three windows' rows that read it.
// Reads columns x0 - 1 .. x0 + count.
using KeyedSixthSelector = void (*)(const std::int32_t* rowBelow, const std::int32_t* row,
                                    const std::int32_t* rowAbove, int x0, int count, std::uint8_t* place);
void SelectSixthOfKeysPortable(const std::int32_t* rowBelow, const std::int32_t* row,
                               const std::int32_t* rowAbove, int x0, int count, std::uint8_t* place);
// keys[x], x < count: luminance[x] as an integer in the same order, equal
// luminances equal, with four low bits free for a window place.
void LuminanceKeys(const float* luminance, int count, std::int32_t* keys);
// A luminance's key is the bits of its float less these, or 0 if below,
// over four clear bits. Luminances of byte colours are 0 or at least 0.114
// (one unit of blue), above 2^-4, and below 256: twelve binades of 2^23
// floats, numbered from 1 up, so the keys stay below 2^27. Non-negative
// floats order like their bit patterns, so the keys compare as integers:
// distinct luminances keep their order however close (two colours of the
// same luminance may round to floats one unit in the last place apart).
constexpr std::int32_t kBelowSmallestLuminance = 0x3D800000 - 1;  // the bits of 2^-4, less 1

// Each of count pixels (blue, green, red) packed blue, green, red in the
// three low bytes of words[j] (the fourth 0), and its luminance in
// thousandths, 299 red + 587 green + 114 blue, over four clear bits in
// keys[j]: exact, so it orders colours as the luminance does in any
// precision, and equal luminances are equal keys.
using RowPack = void (*)(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys);
void PackRowPortable(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys);
void PackRowAvx2(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys);
void PackRowAvx512(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys);
void PackRowAvx512Vbmi(const std::uint8_t* bgr, int count, std::uint32_t* words, std::int32_t* keys);

// Each of count pixels of a row chunk (at most kMedianChunk) takes the word
// at its chosen window place: `window` is the first word of the window of
// the chunk's first pixel, offset[i] the word offset of window place i
// (places of them), and out the chunk's first pixel. Writes the chunk's
// 3 count bytes only.
void CopyWordsPortable(const std::uint32_t* window, const std::uint8_t* place, int count,
                       const std::int32_t* offset, int places, std::uint8_t* out);

// The selection and the copy of a 3 x 3 window in one, for the pixels
// x0 .. x0 + count - 1 of a row (any count): each takes the word of the
// sixth-smallest key of its window (equal keys ordered by place, as the
// selection above orders them) into out, the first pixel's bytes, from the
// rows of keys (PackRow*) and of words keys[i] and words[i], i = 0, 1, 2
// from the row below to the row above. Reads columns x0 - 1 .. x0 + count;
// writes the 3 count bytes only.
using NinthWordChooser = void (*)(const std::int32_t* const* keys, const std::uint32_t* const* words, int x0,
                                  int count, std::uint8_t* out);
void ChooseNinthWordsAvx2(const std::int32_t* const* keys, const std::uint32_t* const* words, int x0,
                          int count, std::uint8_t* out);
void ChooseNinthWordsAvx512(const std::int32_t* const* keys, const std::uint32_t* const* words, int x0,
                            int count, std::uint8_t* out);

// The general median of a 3 x 3 (k 1) or 5 x 5 (k 2) window, through the
// given kernels, on an image that holds at least one whole window; a
// status. Rows are packed by `pack`; the 3 x 3 window takes chooseNinth,
// or where none is given the portable selection and copy; the 5 x 5 window
// takes its own selection and the portable copy. The filter takes the
// widest kernels the processor runs.
struct SmallWindowKernels {
  RowPack pack;
  NinthWordChooser chooseNinth;
};
SmallWindowKernels BestSmallWindowKernels();
int FilterSmallWindow(ImageBuffer* image, int k, const SmallWindowKernels& kernels);

}  // namespace nxr::process
