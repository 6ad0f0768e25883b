// Pixel-wise arithmetic of two images, matting and superimposing. Every
// formula works on each channel byte.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/enhance.h"
#include "nxr/process/keyed_rows.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Combines two equally sized images byte by byte into a third, and replaces or overlays pixels
// according to a key colour. The integer operations each pass a small lambda to Combine, which
// validates the three images through CheckThree and then walks the rows. The float division and
// the two keyed routines do their own checks and row loops, since they return a new array or treat
// a pixel's three bytes as a unit. Sizes are compared before a row is touched, so one width and
// height serve all the images in a call.
int CheckThree(const ImageBuffer* result, const ImageBuffer* a, const ImageBuffer* b) {
  if (const int check = nxr::CheckImages({result, a, b})) return check;
  if (!SameSize(result, a) || !SameSize(result, b)) return NXR_DIFFERENT_IMAGES;
  return 0;
}

// result[i] = op(a[i], b[i]) over the 3w pixel bytes of every row.
template <class Op>
int Combine(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b, Op op) {
  if (const int s = CheckThree(result, a, b)) return s;
  // Only the 3w pixel bytes are visited, 15 for a width of 5; anything a row holds beyond them
  // stays as it was.
  const int bytes = 3 * result->width;
  for (int row = 0; row < result->height; ++row) {
    const std::uint8_t* pa = nxr::MemoryRow(a, row);
    const std::uint8_t* pb = nxr::MemoryRow(b, row);
    std::uint8_t* out = nxr::MemoryRow(result, row);
    // Both sources are read at i before out[i] is written and no later step reads i again, so
    // result may be one of the sources.
    for (int i = 0; i < bytes; ++i) out[i] = op(pa[i], pb[i]);
  }
  return 0;
}

// An exact match on all three channels, without tolerance; the pixel's bytes lie blue, green, red.
bool SameColor(const std::uint8_t* bgr, const RgbColor& key) {
  return bgr[0] == key.B && bgr[1] == key.G && bgr[2] == key.R;
}

}  // namespace

int NXR_ImageAddition(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  // The bytes arrive as int, so 200 + 100 reaches 300 and is capped at 255 instead of wrapping to
  // 44.
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::min(x + y, 255); });
} NXR_CATCH_AS_STATUS

int NXR_ImageDifference(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::abs(x - y); });
} NXR_CATCH_AS_STATUS

int NXR_ImageDifferenceInPlace(ImageBuffer* a, ImageBuffer* b) try {
  // Passing a as both result and first source relies on Combine reading a byte before overwriting
  // it.
  return NXR_ImageDifference(a, a, b);
} NXR_CATCH_AS_STATUS

int NXR_ImageDivision(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b, int fill) try {
  // Only the low eight bits of fill count: 256 becomes 0 and -1 becomes 255.
  const auto low = static_cast<std::uint8_t>(fill & 0xff);
  // The quotient is truncated, 200 / 3 giving 66; a zero divisor yields the fill byte, even for 0
  // / 0.
  return Combine(result, a, b, [low](int x, int y) -> std::uint8_t { return y ? x / y : low; });
} NXR_CATCH_AS_STATUS

int NXR_ImageMaximum(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::max(x, y); });
} NXR_CATCH_AS_STATUS

int NXR_ImageMinimum(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::min(x, y); });
} NXR_CATCH_AS_STATUS

int NXR_ImageSubtraction(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return x > y ? x - y : 0; });
} NXR_CATCH_AS_STATUS

float* NXR_ImageDivisionf(ImageBuffer* a, ImageBuffer* b, float fill, int* status) try {
  // On success the caller receives a malloc'd array and owns it; each failed check returns null
  // with its code in status.
  nxr::SetStatus(status, 0);
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), nullptr;
  if (!a || !b) return nxr::SetStatus(status, NXR_NULL_IMAGE), nullptr;
  if (!SameSize(a, b)) return nxr::SetStatus(status, NXR_DIFFERENT_IMAGES), nullptr;
  // The 16-bit planes are used only when both images have them; if just one does, the 8-bit rows
  // of both are divided.
  const bool extended = a->extendedBitDepth == 1 && b->extendedBitDepth == 1;
  if (extended && (!a->extendedPlane || !b->extendedPlane))
    return nxr::SetStatus(status, NXR_NULL_IMAGE), nullptr;
  const int w = a->width;
  auto* out = static_cast<float*>(std::malloc(PlaneSize(a) * 3 * sizeof(float)));
  if (!out) return nxr::SetStatus(status, NXR_OUT_OF_MEMORY), nullptr;
  // Runs on from row to row without a reset, so the floats are packed with no gap between rows.
  float* o = out;
  for (int row = 0; row < a->height; ++row) {
    // Both sources hold blue, green, red; the result is red, green, blue.
    if (extended) {
      // Widened before multiplying so that the offset is not computed in int.
      const std::uint16_t* pa = a->extendedPlane + static_cast<std::size_t>(row) * 3 * w;
      const std::uint16_t* pb = b->extendedPlane + static_cast<std::size_t>(row) * 3 * w;
      for (int x = 0; x < w; ++x, pa += 3, pb += 3, o += 3)
        for (int c = 0; c < 3; ++c)
          o[c] = pb[2 - c] ? static_cast<float>(pa[2 - c]) / static_cast<float>(pb[2 - c]) : fill;
    } else {
      const std::uint8_t* pa = nxr::MemoryRow(a, row);
      const std::uint8_t* pb = nxr::MemoryRow(b, row);
      for (int x = 0; x < w; ++x, pa += 3, pb += 3, o += 3)
        for (int c = 0; c < 3; ++c)
          o[c] = pb[2 - c] ? static_cast<float>(pa[2 - c]) / static_cast<float>(pb[2 - c]) : fill;
    }
  }
  return out;
} NXR_CATCH_INTO(status)

int NXR_Matte(ImageBuffer* target, const RgbColor* key, ImageBuffer* source) try {
  // Where source shows the key colour, target is painted with it; other target pixels keep their
  // values.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!target || !key || !source) return NXR_NULL_IMAGE;
  if (!SameSize(target, source)) return NXR_DIFFERENT_IMAGES;
  for (int row = 0; row < target->height; ++row) {
    const std::uint8_t* s = nxr::MemoryRow(source, row);
    std::uint8_t* t = nxr::MemoryRow(target, row);
    for (int x = 0; x < target->width; ++x, s += 3, t += 3)
      if (SameColor(s, *key)) t[0] = key->B, t[1] = key->G, t[2] = key->R;
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_SuperimposeImageWithMatte(ImageBuffer* overlay, const RgbColor* key,
                                  ImageBuffer* target) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!overlay || !key || !target) return NXR_NULL_IMAGE;
  if (!SameSize(target, overlay)) return NXR_DIFFERENT_IMAGES;
  // Picked once, ahead of the loop, so every row goes through the same routine.
  const CopyUnkeyed copy = BestCopyUnkeyed();
  for (int row = 0; row < target->height; ++row) {
    const std::uint8_t* s = nxr::MemoryRow(overlay, row);
    copy(nxr::MemoryRow(target, row), s, s, target->width, *key);
  }
  return 0;
} NXR_CATCH_AS_STATUS
