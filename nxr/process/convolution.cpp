// Convolution of an image with a caller's N x N mask, on each colour channel
// or on the luminance, and the masks' allocation.
#include <algorithm>
#include <cstring>

#include "nxr/arrays.h"
#include "nxr/filters.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// out[i] = sum over r, c of mask[r][c] x src rows[r][i + c * step], summed
// row of the mask by row, entry by entry, in single precision. Done in
// blocks so that the sums stay in the first-level cache.
void CorrelateRow(float* out, const float* const* rows, float** mask, int n, int step, int count) {
  constexpr int kBlock = 2048;
  for (int i0 = 0; i0 < count; i0 += kBlock) {
    const int m = std::min(kBlock, count - i0);
    float* o = out + i0;
    std::fill_n(o, m, 0.0f);
    for (int r = 0; r < n; ++r) {
      const float* src = rows[r] + i0;
      for (int c = 0; c < n; ++c) {
        const float weight = mask[r][c];
        const float* s = src + c * step;
        for (int i = 0; i < m; ++i) o[i] += weight * s[i];
      }
    }
  }
}

// Each colour channel; the interleaved rows are convolved as 3w samples with
// a step of three between neighbouring pixels. The image is written in
// place: float copies of the n rows under the window sit in a ring (memory
// row r in slot r % n), and each row is copied before the first output row
// that overwrites it.
int ConvolveChannels(ImageBuffer* image, float** mask, int n) {
  if (const int s = CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  if (w < n || h < n) return 0;  // no pixel has a whole window
  const int samples = 3 * w;
  const int inner = 3 * (w - 2 * half);
  auto ring = NewArray<float>(static_cast<std::size_t>(samples) * n);
  auto acc = NewArray<float>(static_cast<std::size_t>(inner));
  if (!ring || !acc) return NXR_OUT_OF_MEMORY;
  auto slot = [&](int row) { return ring.get() + static_cast<std::size_t>(row % n) * samples; };
  auto load = [&](int row) {
    const std::uint8_t* in = nxr::MemoryRow(image, row);
    float* out = slot(row);
    for (int i = 0; i < samples; ++i) out[i] = in[i];
  };
  for (int row = 0; row < n - 1; ++row) load(row);
  const float* rows[9];
  for (int y = half; y <= h - 1 - half; ++y) {
    load(y + half);
    for (int r = 0; r < n; ++r) rows[r] = slot(y - half + r);
    CorrelateRow(acc.get(), rows, mask, n, 3, inner);
    std::uint8_t* out = nxr::MemoryRow(image, y) + 3 * half;
    for (int i = 0; i < inner; ++i) out[i] = ToByte(acc[i]);
  }
  return 0;
}

// The luminance alone; every pixel is rebuilt from its new Y and its I, Q.
int ConvolveLuminance(ImageBuffer* image, float** mask, int n) {
  if (const int s = CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  const std::size_t size = PlaneSize(image);
  auto yPlane = NewArray<float>(size), iPlane = NewArray<float>(size),
       qPlane = NewArray<float>(size);
  auto result = NewArray<float>(size);
  if (!yPlane || !iPlane || !qPlane || !result) return NXR_OUT_OF_MEMORY;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = nxr::MemoryRow(image, y);
    const std::size_t o = static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 3) {
      const Yiq c = ToYiq(p);
      yPlane[o + x] = c.y, iPlane[o + x] = c.i, qPlane[o + x] = c.q;
    }
  }
  std::memcpy(result.get(), yPlane.get(), size * sizeof(float));
  if (w >= n && h >= n) {
    const float* rows[9];
    for (int y = half; y <= h - 1 - half; ++y) {
      for (int r = 0; r < n; ++r)
        rows[r] = yPlane.get() + static_cast<std::size_t>(y - half + r) * w;
      CorrelateRow(result.get() + static_cast<std::size_t>(y) * w + half, rows, mask, n, 1,
                   w - 2 * half);
    }
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = nxr::MemoryRow(image, y);
    const std::size_t o = static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 3) StoreYiq(p, result[o + x], iPlane[o + x], qPlane[o + x]);
  }
  return 0;
}

float** CreateMask(int n, int* status) {
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), nullptr;
  return NXR_CreateFloatArray(n, n, status);
}

void DestroyMask(float** mask, int n, int* status) {
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED);
  int ignored = 0;
  if (mask) NXR_DestroyFloatArray(mask, n, &ignored);
  nxr::SetStatus(status, 0);
}

}  // namespace

int NXR_Apply3x3SpatialDomainConvolution(ImageBuffer* image, float** mask) {
  return ConvolveChannels(image, mask, 3);
}
int NXR_Apply5x5SpatialDomainConvolution(ImageBuffer* image, float** mask) {
  return ConvolveChannels(image, mask, 5);
}
int NXR_Apply7x7SpatialDomainConvolution(ImageBuffer* image, float** mask) {
  return ConvolveChannels(image, mask, 7);
}
int NXR_Apply9x9SpatialDomainConvolution(ImageBuffer* image, float** mask) {
  return ConvolveChannels(image, mask, 9);
}
int NXR_Apply3x3SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) {
  return ConvolveLuminance(image, mask, 3);
}
int NXR_Apply5x5SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) {
  return ConvolveLuminance(image, mask, 5);
}
int NXR_Apply7x7SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) {
  return ConvolveLuminance(image, mask, 7);
}
int NXR_Apply9x9SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) {
  return ConvolveLuminance(image, mask, 9);
}

float** NXR_Create3x3Mask(int* status) { return CreateMask(3, status); }
float** NXR_Create5x5Mask(int* status) { return CreateMask(5, status); }
float** NXR_Create7x7Mask(int* status) { return CreateMask(7, status); }
float** NXR_Create9x9Mask(int* status) { return CreateMask(9, status); }
void NXR_Destroy3x3Mask(float** mask, int* status) { DestroyMask(mask, 3, status); }
void NXR_Destroy5x5Mask(float** mask, int* status) { DestroyMask(mask, 5, status); }
void NXR_Destroy7x7Mask(float** mask, int* status) { DestroyMask(mask, 7, status); }
void NXR_Destroy9x9Mask(float** mask, int* status) { DestroyMask(mask, 9, status); }
