// Repairs of interlaced frames whose two fields are shifted against each
// other: shifting one field sideways, duplicating rows, interpolating rows.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/image.h"
#include "nxr/overlay.h"
#include "nxr/pixels.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

int CheckInterlaced(const ImageBuffer* image) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  // Frames that are too small share the null image's status. The minimum height also guarantees
  // that row 0 has a row 1 to copy from.
  if (!image || image->width < 4 || image->height < 4) return NXR_NULL_IMAGE;
  return 0;
}

// The field that moves: even rows for a non-negative offset, odd rows else.
inline bool Shifted(int row, int offset) { return (row % 2 == 0) == (offset >= 0); }

}  // namespace

// Returns a new image and only reads the input. Nothing is cut off, since the result is wider by
// the size of the offset: width 640 with offset -3 gives 643 columns, where odd rows start at
// column 3 and even rows at 0.
ImageBuffer* NXR_InterlaceOffsetCorrection(ImageBuffer* image, int offset, RgbColor fill,
                                           int* status) try {
  if (const int s = CheckInterlaced(image)) return nxr::SetStatus(status, s), nullptr;
  // The new width must stay an int.
  if (offset < -(1 << 24) || offset > (1 << 24))
    return nxr::SetStatus(status, NXR_INVALID_PARAMETER), nullptr;
  const int shift = std::abs(offset);
  int s = 0;
  ImageBuffer* wide = NXR_CreateImageBuffer(image->width + shift, image->height, &s);
  if (!wide) return nxr::SetStatus(status, NXR_OUT_OF_MEMORY), nullptr;
  // Must come before the copies: each row receives only the old width, so the fill stays visible
  // left of the shifted rows and right of the others.
  NXR_SetImageColor(wide, fill);
  const std::size_t bytes = 3 * static_cast<std::size_t>(image->width);
  for (int row = 0; row < image->height; ++row)
    std::memcpy(nxr::MemoryRow(wide, row) + (Shifted(row, offset) ? 3 * shift : 0),
                nxr::MemoryRow(image, row), bytes);
  nxr::SetStatus(status, 0);
  return wide;
} NXR_CATCH_INTO(status)

int NXR_InterlaceOffsetCorrectionInPlace(ImageBuffer* image, int offset) try {
  if (const int s = CheckInterlaced(image)) return s;
  // Keeps shift below the width, so at least one pixel per row is left to move and the byte count
  // below cannot go negative.
  if (offset <= -image->width || offset >= image->width) return NXR_INVALID_PARAMETER;
  const int shift = std::abs(offset);
  if (shift == 0) return 0;
  const std::size_t moved = 3 * static_cast<std::size_t>(image->width - shift);
  for (int row = 0; row < image->height; ++row) {
    if (!Shifted(row, offset)) continue;
    std::uint8_t* p = nxr::MemoryRow(image, row);
    // Source and destination overlap, hence memmove. With width 8 and shift 2, columns 0 .. 5 go
    // to 2 .. 7, the old columns 6 and 7 are lost, and columns 0 and 1 keep their old pixels.
    std::memmove(p + 3 * shift, p, moved);
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_InterlaceOffsetCorrectionByLineDuplication(ImageBuffer* image) try {
  if (const int s = CheckInterlaced(image)) return s;
  const std::size_t bytes = 3 * static_cast<std::size_t>(image->width);
  for (int row = 0; row < image->height; row += 2) {
    // Sources are odd rows, which are never written. With an odd height the last row has no
    // successor and takes its predecessor: row 4 of 5 copies row 3.
    const int from = row + 1 < image->height ? row + 1 : row - 1;
    std::memcpy(nxr::MemoryRow(image, row), nxr::MemoryRow(image, from), bytes);
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_InterlaceOffsetCorrectionByInterpolation(ImageBuffer* image, int method) try {
  if (const int s = CheckInterlaced(image)) return s;
  if (method != 1 && method != 2) return NXR_INVALID_PARAMETER;
  const int h = image->height;
  const int bytes = 3 * image->width;
  const float s = std::sqrt(2.0f);
  // The sum of the weights, 1 for each of two vertical neighbours and s for each of four diagonal
  // ones, so a uniform area keeps its value.
  const float divisor = 2.0f + 4.0f * s;
  for (int row = 0; row < h; row += 2) {
    std::uint8_t* out = nxr::MemoryRow(image, row);
    if (row == 0 || row == h - 1) {
      std::memcpy(out, nxr::MemoryRow(image, row == 0 ? 1 : row - 1), bytes);
      continue;
    }
    const std::uint8_t* a = nxr::MemoryRow(image, row - 1);
    const std::uint8_t* b = nxr::MemoryRow(image, row + 1);
    if (method == 2) {
      // The shift rounds down: 10 and 13 give 11.
      for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
      continue;
    }
    // The first and last pixels lack diagonal neighbours on one side, so they take the plain
    // average.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
    for (int i = bytes - 3; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
    for (int i = 3; i < bytes - 3; ++i) {
      // A step of 3 bytes reaches the same channel of the adjacent pixel. Vertical neighbours of
      // 100 and diagonals of 50 give about 63.
      const float diagonal = static_cast<float>(a[i - 3] + a[i + 3] + b[i - 3] + b[i + 3]);
      out[i] = ToByte((static_cast<float>(a[i] + b[i]) + s * diagonal) / divisor);
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS
