// Pixel-wise arithmetic of two images, matting, superimposing and the
// average of several images. Every formula works on each channel byte.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/row_bands.h"
#include "nxr/enhance.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

int CheckThree(const ImageBuffer* result, const ImageBuffer* a, const ImageBuffer* b) {
  if (const int check = nxr::CheckImages({result, a, b})) return check;
  if (!SameSize(result, a) || !SameSize(result, b)) return NXR_DIFFERENT_IMAGES;
  return 0;
}

// result[i] = op(a[i], b[i]) over the 3w pixel bytes of every row.
template <class Op>
int Combine(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b, Op op) {
  if (const int s = CheckThree(result, a, b)) return s;
  const int bytes = 3 * result->width;
  for (int row = 0; row < result->height; ++row) {
    const std::uint8_t* pa = nxr::MemoryRow(a, row);
    const std::uint8_t* pb = nxr::MemoryRow(b, row);
    std::uint8_t* out = nxr::MemoryRow(result, row);
    for (int i = 0; i < bytes; ++i) out[i] = op(pa[i], pb[i]);
  }
  return 0;
}

// The row loops of the average, vectorised for the processor: sums start
// from the first image, add the others, and are divided as floats (the
// same true division in every clone).
NXR_VECTOR_CLONES
void StartSums(std::uint16_t* __restrict acc, const std::uint8_t* p, int bytes) {
  for (int i = 0; i < bytes; ++i) acc[i] = p[i];
}
NXR_VECTOR_CLONES
void StartSums(std::uint32_t* __restrict acc, const std::uint8_t* p, int bytes) {
  for (int i = 0; i < bytes; ++i) acc[i] = p[i];
}
NXR_VECTOR_CLONES
void AddToSums(std::uint16_t* __restrict acc, const std::uint8_t* p, int bytes) {
  for (int i = 0; i < bytes; ++i) acc[i] = static_cast<std::uint16_t>(acc[i] + p[i]);
}
NXR_VECTOR_CLONES
void AddToSums(std::uint32_t* __restrict acc, const std::uint8_t* p, int bytes) {
  for (int i = 0; i < bytes; ++i) acc[i] += p[i];
}
NXR_VECTOR_CLONES
void DivideSums(const std::uint16_t* acc, std::uint8_t* __restrict out, int bytes, float n) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(static_cast<float>(acc[i]) / n);
}
NXR_VECTOR_CLONES
void DivideSums(const std::uint32_t* acc, std::uint8_t* __restrict out, int bytes, float n) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(static_cast<float>(acc[i]) / n);
}

// Asks for the lines of a row before they are read.
void Prefetch(const std::uint8_t* row, int bytes) {
  for (int b = 0; b < bytes; b += 64) __builtin_prefetch(row + b);
}

// Rows first..end - 1 of the result: the sum of the images' row in acc,
// then divided. Reading a row of every image in turn makes as many streams
// as images, more than the processor's prefetchers follow, so each image's
// next row is asked for while its current one is summed.
template <class Sum>
void AverageRows(ImageBuffer** images, int count, ImageBuffer* result, Sum* acc, int first,
                 int end) {
  const int bytes = 3 * result->width;
  const float n = static_cast<float>(count);
  for (int row = first; row < end; ++row) {
    for (int k = 0; k < count; ++k) {
      if (row + 1 < end) Prefetch(nxr::MemoryRow(images[k], row + 1), bytes);
      if (k == 0)
        StartSums(acc, nxr::MemoryRow(images[0], row), bytes);
      else
        AddToSums(acc, nxr::MemoryRow(images[k], row), bytes);
    }
    DivideSums(acc, nxr::MemoryRow(result, row), bytes, n);
  }
}

bool SameColor(const std::uint8_t* bgr, const RgbColor& key) {
  return bgr[0] == key.B && bgr[1] == key.G && bgr[2] == key.R;
}

}  // namespace

int NXR_ImageAddition(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::min(x + y, 255); });
} NXR_CATCH_AS_STATUS

int NXR_ImageDifference(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b) try {
  return Combine(result, a, b, [](int x, int y) -> std::uint8_t { return std::abs(x - y); });
} NXR_CATCH_AS_STATUS

int NXR_ImageDifferenceInPlace(ImageBuffer* a, ImageBuffer* b) try {
  return NXR_ImageDifference(a, a, b);
} NXR_CATCH_AS_STATUS

int NXR_ImageDivision(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b, int fill) try {
  const auto low = static_cast<std::uint8_t>(fill & 0xff);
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
  nxr::SetStatus(status, 0);
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), nullptr;
  if (!a || !b) return nxr::SetStatus(status, NXR_NULL_IMAGE), nullptr;
  if (!SameSize(a, b)) return nxr::SetStatus(status, NXR_DIFFERENT_IMAGES), nullptr;
  const bool extended = a->extendedBitDepth == 1 && b->extendedBitDepth == 1;
  if (extended && (!a->extendedPlane || !b->extendedPlane))
    return nxr::SetStatus(status, NXR_NULL_IMAGE), nullptr;
  const int w = a->width;
  auto* out = static_cast<float*>(std::malloc(PlaneSize(a) * 3 * sizeof(float)));
  if (!out) return nxr::SetStatus(status, NXR_OUT_OF_MEMORY), nullptr;
  float* o = out;
  for (int row = 0; row < a->height; ++row) {
    // Both sources hold blue, green, red; the result is red, green, blue.
    if (extended) {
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
  for (int row = 0; row < target->height; ++row) {
    const std::uint8_t* s = nxr::MemoryRow(overlay, row);
    std::uint8_t* t = nxr::MemoryRow(target, row);
    for (int x = 0; x < target->width; ++x, s += 3, t += 3)
      if (!SameColor(s, *key)) t[0] = s[0], t[1] = s[1], t[2] = s[2];
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_ImageAveraging(ImageBuffer** images, int count, ImageBuffer* result) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (count <= 0) return NXR_INVALID_PARAMETER;
  if (!result || !images) return NXR_NULL_IMAGE;
  for (int k = 0; k < count; ++k)
    if (!images[k]) return NXR_NULL_IMAGE;
  const int bytes = 3 * result->width;
  // Whole-number sums are exact in 16 bits up to 257 frames; the quotient
  // is a true single-precision division (a product with 1/n would turn 3/3
  // into 0.99999994).
  const bool narrow = count <= 257;
  // One row of sums per band.
  const nxr::RowBands bands(result->height, 16);
  const auto cells = static_cast<std::size_t>(bytes) * bands.count();
  auto sums16 = narrow ? nxr::NewArrayOrNull<std::uint16_t>(cells) : nullptr;
  auto sums32 = narrow ? nullptr : nxr::NewArrayOrNull<std::uint32_t>(cells);
  if (!sums16 && !sums32) return NXR_OUT_OF_MEMORY;
  for (int k = 0; k < count; ++k)
    if (!SameSize(images[k], result)) return NXR_DIFFERENT_IMAGES;
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand band) {
    const std::size_t at = static_cast<std::size_t>(bytes) * k;
    if (narrow)
      AverageRows(images, count, result, sums16.get() + at, band.first, band.end);
    else
      AverageRows(images, count, result, sums32.get() + at, band.first, band.end);
  });
  return 0;
} NXR_CATCH_AS_STATUS
