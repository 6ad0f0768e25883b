// The grayscale plane every tool family computes before it analyses.
#pragma once

#include <cstdint>

#include "nxr/types.h"

namespace nxr {

// Writes the selector's value of each pixel of roi into plane[x + y * width]
// (y a memory row). The region is clipped to the image. Status 0, 1, 20
// (null image or region), 25 (null plane) or 40 (selector outside 0..7).
int ConvertRoiToGrayscalePlane(ImageBuffer* image, int selector, float* plane, const ROI* roi);

// The same values for the whole memory row y of an image already checked,
// into out[0 .. width - 1]; the selector must be in 0..7.
void ConvertRowToGrayscale(const ImageBuffer& image, int selector, int y, float* out);
// The same for the columns left .. right of that row (inside the image),
// into out[0 .. right - left].
void ConvertRowSpanToGrayscale(const ImageBuffer& image, int selector, int y, int left, int right,
                               float* out);

// Marks, as bits 64 columns a word with the first column lowest and the
// bits past right clear, where the selector's value of columns left..right
// of memory row y lies in lower..upper: the values ConvertRowSpanToGrayscale
// gives, compared without being stored. False, with nothing written, where
// the processor offers no such path for the selector.
bool MarkRowSpanInBand(const ImageBuffer& image, int selector, int y, int left, int right,
                       float lower, float upper, std::uint64_t* words);

// Lowers *lo and raises *hi to take in the selector's value of each column
// left..right of memory row y (inside the image; the selector in 0..7): the
// values ConvertRowSpanToGrayscale gives, without storing them where the
// processor allows.
void WidenRangeByRowSpan(const ImageBuffer& image, int selector, int y, int left, int right, float* lo,
                         float* hi);

// Rows of a plane the caller reads later, written past the cache where the
// processor allows: whole aligned cache lines go out with non-temporal
// stores, and the line a row shares with the next is held until that row
// completes it. Rows must come in increasing address order; Finish stores
// what is held and fences, so that the plane is in memory for every thread
// (the destructor does it too, for a plane left unfinished).
class StreamedRows {
 public:
  StreamedRows() = default;
  StreamedRows(const StreamedRows&) = delete;
  StreamedRows& operator=(const StreamedRows&) = delete;
  ~StreamedRows() { Finish(); }
  void Finish();

  struct HeldLine {
    std::uintptr_t line = 0;  // its address, 0 for none
    std::uint16_t lanes = 0;  // the floats of it already made
    alignas(64) float floats[16];
  };
  HeldLine held;
};

// As above, and the row also into copy[0 .. width - 1] through `streamed`.
void ConvertRowToGrayscale(const ImageBuffer& image, int selector, int y, float* out, float* copy,
                           StreamedRows& streamed);

// Hue (0..1), lightness and saturation (0..1) of channel values 0..255.
void ComputeHls(float r, float g, float b, float* hue, float* lightness, float* saturation);

}  // namespace nxr
