// Cut-out, flips, resize, rotations and translation of whole images.
#include "nxr/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/image.h"
#include "nxr/pixels.h"

using nxr::SetStatus;

namespace {

// A new black buffer; any failure of the constructor counts as "not made".
ImageBuffer* NewImage(int width, int height, int* status) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(width, height, &st);
  if (st != NXR_OK || !image) {
    if (image) NXR_DestroyImageBuffer(image);
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  SetStatus(status, NXR_OK);
  return image;
}

// trunc(v) for a size that must fit an int; -1 when it does not.
int SizeOf(float v) {
  if (!(v >= 0.0f)) return -1;
  return v < 2147483520.0f ? static_cast<int>(v) : -1;
}

std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Destination pixels rows i0 .. i1 - 1, columns j0 .. j1 - 1 of a quarter
// turn of source into destination (h wide, w high): clockwise, destination
// row i is source column w - 1 - i from the bottom row up; counter-
// clockwise, it is source column i from the top row down. Written in
// square tiles, so that the source rows a tile reads stay in cache while
// its rows are written.
void QuarterTurnPart(const ImageBuffer* source, ImageBuffer* destination, bool clockwise, int i0, int i1,
                     int j0, int j1) {
  constexpr int kTile = 32;
  const int w = source->width, h = source->height;
  const std::ptrdiff_t stride = nxr::RowStride(w);
  const std::ptrdiff_t step = clockwise ? stride : -stride;
  for (int ti = i0; ti < i1; ti += kTile) {
    const int tiEnd = std::min(ti + kTile, i1);
    for (int tj = j0; tj < j1; tj += kTile) {
      const int count = std::min(kTile, j1 - tj);
      for (int i = ti; i < tiEnd; ++i) {
        std::uint8_t* out = nxr::MemoryRow(destination, i) + 3 * static_cast<std::ptrdiff_t>(tj);
        const std::uint8_t* in = clockwise ? nxr::gauge::PixelAt(source, w - 1 - i, tj)
                                           : nxr::gauge::PixelAt(source, i, h - 1 - tj);
        for (int k = 0; k < count; ++k, out += 3, in += step) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  }
}

// Eight rows of eight pixels turned a quarter: in[b] are the first of eight
// pixels of eight source rows, out[m] where the m-th pixel of each row goes,
// the rows' pixels in order. Each row's 24 bytes are spread to a 32-bit lane
// per pixel, the 8 x 8 lanes transposed, and each column packed back; every
// load and store is of the 24 bytes exactly.
[[gnu::target("avx2")]] inline void Turn8x8(const std::uint8_t* const* in, std::uint8_t* const* out) {
  // Pixels 0-3 to the low half, 4-7 to the high half, then each pixel's
  // three bytes to a lane of its own (and back).
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3,
                                          4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                                        6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i joined = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0);
  __m256i r[8];
  for (int b = 0; b < 8; ++b) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[b]));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in[b] + 16));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(first), last, 1);
    r[b] = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, halves), spread);
  }
  const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  const __m256i columns[8] = {
      _mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
      _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
      _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
      _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
  for (int m = 0; m < 8; ++m) {
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(columns[m], pack), joined);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[m]), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out[m] + 16), _mm256_extracti128_si256(packed, 1));
  }
}

// The destination's whole 8 x 8 blocks, rows below i1 and columns below j1
// (multiples of 8), in tiles of 64 x 64 pixels that stay in the first-level
// cache on both sides.
[[gnu::target("avx2")]] void QuarterTurnBlocks(const ImageBuffer* source, ImageBuffer* destination,
                                               bool clockwise, int i1, int j1) {
  constexpr int kTile = 64;
  const int w = source->width, h = source->height;
  for (int ti = 0; ti < i1; ti += kTile)
    for (int tj = 0; tj < j1; tj += kTile)
      for (int i = ti; i < std::min(ti + kTile, i1); i += 8)
        for (int j = tj; j < std::min(tj + kTile, j1); j += 8) {
          const std::uint8_t* in[8];
          std::uint8_t* out[8];
          // Clockwise, source column w - 8 - i + m goes to row i + 7 - m
          // from source rows j + b; counter-clockwise, column i + m to row
          // i + m from source rows h - 1 - j - b.
          for (int b = 0; b < 8; ++b)
            in[b] = clockwise ? nxr::gauge::PixelAt(source, w - 8 - i, j + b)
                              : nxr::gauge::PixelAt(source, i, h - 1 - j - b);
          for (int m = 0; m < 8; ++m)
            out[m] = nxr::MemoryRow(destination, clockwise ? i + 7 - m : i + m) + 3 * static_cast<std::ptrdiff_t>(j);
          Turn8x8(in, out);
        }
}

// A quarter turn of source into destination (h wide, w high).
void QuarterTurnInto(const ImageBuffer* source, ImageBuffer* destination, bool clockwise) {
  const int rows = destination->height, columns = destination->width;
  if (!nxr::CpuHasAvx2()) {
    QuarterTurnPart(source, destination, clockwise, 0, rows, 0, columns);
    return;
  }
  const int blockRows = rows / 8 * 8, blockColumns = columns / 8 * 8;
  QuarterTurnBlocks(source, destination, clockwise, blockRows, blockColumns);
  QuarterTurnPart(source, destination, clockwise, 0, blockRows, blockColumns, columns);
  QuarterTurnPart(source, destination, clockwise, blockRows, rows, 0, columns);
}

}  // namespace

ImageBuffer* NXR_CutoutImagePortion(ImageBuffer* image, ROI portion, int* status) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return nullptr;
  }
  const int w = image->width, h = image->height;
  int first = portion.bottom, last = portion.top;
  if (image->coordinateSystemFlag == 1) {
    first = h - 1 - portion.bottom;
    last = h - 1 - portion.top;
  }
  if (!(portion.left < portion.right && portion.left >= 0 && portion.right <= w - 1 && first >= 0 &&
        first < last && last <= h - 1)) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  const int width = portion.right - portion.left + 1, height = last - first + 1;
  ImageBuffer* out = NewImage(width, height, status);
  if (!out) return nullptr;
  for (int k = 0; k < height; ++k)
    std::memcpy(nxr::MemoryRow(out, k), nxr::gauge::PixelAt(image, portion.left, first + k),
                3 * static_cast<std::size_t>(width));
  return out;
} NXR_CATCH_INTO(status)

int NXR_FlipImageLeftToRight(ImageBuffer* image) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  const int w = image->width;
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* a = nxr::MemoryRow(image, y);
    std::uint8_t* b = a + 3 * static_cast<std::ptrdiff_t>(w - 1);
    for (; a < b; a += 3, b -= 3) {
      const std::uint8_t blue = a[0], green = a[1], red = a[2];
      a[0] = b[0], a[1] = b[1], a[2] = b[2];
      b[0] = blue, b[1] = green, b[2] = red;
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_FlipImageTopToBottom(ImageBuffer* image) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  const int h = image->height;
  const std::size_t stride = static_cast<std::size_t>(nxr::RowStride(image->width));
  std::vector<std::uint8_t> buffer;
  if (!nxr::TryAssign(buffer, stride)) return NXR_OUT_OF_MEMORY;
  for (int i = 0; i < h / 2; ++i) {
    std::uint8_t* a = nxr::MemoryRow(image, i);
    std::uint8_t* b = nxr::MemoryRow(image, h - 1 - i);
    std::memcpy(buffer.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, buffer.data(), stride);
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

ImageBuffer* NXR_ResizeImage(ImageBuffer* image, float scale, int* status) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return nullptr;
  }
  const int w = image->width, h = image->height;
  const int W = SizeOf(static_cast<float>(w) * scale), H = SizeOf(static_cast<float>(h) * scale);
  if (!(scale > 0.0f) || (W >= 0 && W < 2) || (H >= 0 && H < 2)) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  // The result and the work rows (h rows of the new width) are checked
  // against the image memory limit before either is allocated.
  std::vector<std::uint8_t> work;
  if (W < 0 || H < 0 || !nxr::ImageWithinLimit(W, H) || !nxr::ImageWithinLimit(W, h) ||
      !nxr::TryAssign(work, static_cast<std::size_t>(h) * W * 3)) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  ImageBuffer* out = NewImage(W, H, status);
  if (!out) return nullptr;

  // Horizontal pass: each source row into a work row of W pixels.
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = nxr::MemoryRow(image, y);
    std::uint8_t* dst = work.data() + static_cast<std::size_t>(y) * W * 3;
    std::memcpy(dst, src, 3);
    std::memcpy(dst + 3 * (W - 1), src + 3 * (w - 1), 3);
    for (int i = 1; i < W - 1; ++i) {
      const double xs = static_cast<double>(i) * (w - 1) / (W - 1);
      const int j = static_cast<int>(std::floor(xs));
      const double f = xs - j;
      for (int c = 0; c < 3; ++c) {
        const double a = src[3 * j + c], b = src[3 * (j + 1) + c];
        dst[3 * i + c] = Channel(std::trunc((b - a) * f + a));
      }
    }
  }
  // Vertical pass: work rows into the new buffer.
  const std::size_t rowBytes = static_cast<std::size_t>(W) * 3;
  std::memcpy(nxr::MemoryRow(out, 0), work.data(), rowBytes);
  std::memcpy(nxr::MemoryRow(out, H - 1), work.data() + (h - 1) * rowBytes, rowBytes);
  for (int i = 1; i < H - 1; ++i) {
    const double ys = static_cast<double>(i) * (h - 1) / (H - 1);
    const int j = static_cast<int>(std::floor(ys));
    const double f = ys - j;
    const std::uint8_t* r0 = work.data() + j * rowBytes;
    const std::uint8_t* r1 = r0 + rowBytes;
    std::uint8_t* dst = nxr::MemoryRow(out, i);
    for (std::size_t k = 0; k < rowBytes; ++k)
      dst[k] = Channel(std::trunc((static_cast<double>(r1[k]) - r0[k]) * f + r0[k]));
  }
  return out;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_ArbitraryImageRotation(ImageBuffer* image, float angleDegrees, int interpolation,
                                        RgbColor fill, int* status) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return nullptr;
  }
  if (image->width < 4 || image->height < 4) {
    SetStatus(status, NXR_NULL_IMAGE);
    return nullptr;
  }
  if (!(angleDegrees >= 0.0f && angleDegrees <= 360.0f) || (interpolation != 0 && interpolation != 1)) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  const int w = image->width, h = image->height;
  const float C = angleDegrees * 3.1415927f / 180.0f;
  const float J = static_cast<float>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
  int W, H;
  if ((angleDegrees >= 0.0f && angleDegrees <= 90.0f) || (angleDegrees >= 180.0f && angleDegrees <= 270.0f)) {
    const float L = std::atan2(static_cast<float>(h), static_cast<float>(w));
    W = static_cast<int>(std::fabs(std::sin(nxr::gauge::kHalfPi - std::fabs(L - C))) * J);
    H = static_cast<int>(std::fabs(std::sin(std::fabs(C + L))) * J);
  } else {
    const float K = std::atan2(static_cast<float>(w), static_cast<float>(h));
    float D = C;
    while (D > 1.570796326794895) D -= nxr::gauge::kHalfPi;
    W = static_cast<int>(std::fabs(std::sin(nxr::gauge::kHalfPi - std::fabs(K - D))) * J);
    H = static_cast<int>(std::fabs(std::sin(std::fabs(D + K))) * J);
  }
  ImageBuffer* out = NewImage(W, H, status);
  if (!out) return nullptr;

  const float qx = (W - 1) / 2.0f, qy = (H - 1) / 2.0f;
  const float ox = (w - 1) / 2.0f, oy = (h - 1) / 2.0f;
  const float c = std::cos(C), s = std::sin(C);
  for (int i = 0; i < H; ++i) {
    std::uint8_t* dst = nxr::MemoryRow(out, i);
    for (int n = 0; n < W; ++n, dst += 3) {
      const float xs = (n - qx) * c + (i - qy) * s + ox;
      const float ys = (i - qy) * c - (n - qx) * s + oy;
      if (interpolation == 0) {
        const int x = static_cast<int>(xs), y = static_cast<int>(ys);
        if (x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1) {
          std::memcpy(dst, nxr::gauge::PixelAt(image, x, y), 3);
          continue;
        }
      } else {
        const float x0 = std::floor(xs), x1 = std::ceil(xs), y0 = std::floor(ys), y1 = std::ceil(ys);
        if (x0 >= 0.0f && x1 <= w - 1 && y0 >= 0.0f && y1 <= h - 1) {
          const float fx = xs - x0, fy = ys - y0;
          const std::uint8_t* p00 = nxr::gauge::PixelAt(image, static_cast<int>(x0), static_cast<int>(y0));
          const std::uint8_t* p10 = nxr::gauge::PixelAt(image, static_cast<int>(x1), static_cast<int>(y0));
          const std::uint8_t* p01 = nxr::gauge::PixelAt(image, static_cast<int>(x0), static_cast<int>(y1));
          const std::uint8_t* p11 = nxr::gauge::PixelAt(image, static_cast<int>(x1), static_cast<int>(y1));
          for (int k = 0; k < 3; ++k) {
            const float v = p00[k] + (p10[k] - p00[k]) * fx + (p01[k] - p00[k]) * fy +
                            (p11[k] - p10[k] - p01[k] + p00[k]) * fx * fy;
            dst[k] = Channel(v);
          }
          continue;
        }
      }
      dst[0] = fill.B;
      dst[1] = fill.G;
      dst[2] = fill.R;
    }
  }
  return out;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_RotateImageClockwise(ImageBuffer* image, int* status) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return nullptr;
  }
  ImageBuffer* out = NewImage(image->height, image->width, status);
  if (out) QuarterTurnInto(image, out, true);
  return out;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_RotateImageCounterClockwise(ImageBuffer* image, int* status) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return nullptr;
  }
  ImageBuffer* out = NewImage(image->height, image->width, status);
  if (out) QuarterTurnInto(image, out, false);
  return out;
} NXR_CATCH_INTO(status)

int NXR_PutImageBufferDataIntoRotatedImageBuffer(ImageBuffer* source,
                                                 ImageBuffer* destination) try {
  if (int st = nxr::CheckImage(source, nxr::ImageNeeds::kPixels)) return st;
  if (int st = nxr::CheckImage(destination, nxr::ImageNeeds::kPixels)) return st;
  if (destination->width != source->height || destination->height != source->width)
    return NXR_SIZE_MISMATCH;
  // A square image rotated into itself needs its pixels kept aside first.
  if (destination == source) {
    int st = 0;
    ImageBuffer* rotated = NXR_RotateImageClockwise(source, &st);
    if (!rotated) return st;
    std::memcpy(destination->bits, rotated->bits,
                static_cast<std::size_t>(nxr::RowStride(rotated->width)) * rotated->height);
    NXR_DestroyImageBuffer(rotated);
    return NXR_OK;
  }
  QuarterTurnInto(source, destination, true);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ImageTranslation(ImageBuffer* destination, ImageBuffer* source, NXR_POINT_2Di offset,
                         RgbColor fill) try {
  if (const int check = nxr::CheckImages({destination, source}, nxr::ImageNeeds::kPixels))
    return check;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  const int w = source->width, h = source->height;
  // Translating in place: the fill below would erase the pixels to move.
  std::vector<std::uint8_t> kept;
  const std::uint8_t* bits = source->bits;
  if (destination == source) {
    const std::size_t bytes = static_cast<std::size_t>(nxr::RowStride(w)) * h;
    if (!nxr::TryAssign(kept, bytes)) return NXR_OUT_OF_MEMORY;
    std::memcpy(kept.data(), source->bits, bytes);
    bits = kept.data();
  }
  if (int st = NXR_SetImageColor(destination, fill)) return st;
  // Columns whose source lies inside the image.
  const long long firstX = std::max<long long>(0, -static_cast<long long>(offset.x));
  const long long lastX = std::min<long long>(w - 1, static_cast<long long>(w) - 1 - offset.x);
  if (firstX > lastX) return NXR_OK;
  const std::size_t stride = static_cast<std::size_t>(nxr::RowStride(w));
  for (int y = 0; y < h; ++y) {
    const long long sy = static_cast<long long>(y) + offset.y;
    if (sy < 0 || sy >= h) continue;
    std::memcpy(nxr::MemoryRow(destination, y) + 3 * firstX,
                bits + static_cast<std::size_t>(sy) * stride + 3 * (firstX + offset.x),
                3 * static_cast<std::size_t>(lastX - firstX + 1));
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
