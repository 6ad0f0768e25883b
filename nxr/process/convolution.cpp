// Convolution of an image with a caller's N x N mask, on each colour channel
// or on the luminance, and the masks' allocation.
#include <algorithm>
#include <cstdint>

#include "nxr/arrays.h"
#include "nxr/core/boundary.h"
#include "nxr/filters.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Sums made per pass, so that they stay in the first-level cache.
constexpr int kChunk = 1024;

// sums[i] = sum over r, c of weights[r * N + c] x rows[r][i + c * Step],
// summed from zero mask row by mask row, each row left to right, in single
// precision: every output is one chain in that order, whatever the clone
// and however many outputs the vector unit does at once. Neither clone
// fuses a multiply with its add, so both round alike.
template <int N, int Step>
[[gnu::always_inline]] inline void CorrelateChunk(const float* const* rows, const float* weights,
                                                  int count, float* __restrict sums) {
  float w[N * N];
  const float* src[N];
  for (int k = 0; k < N * N; ++k) w[k] = weights[k];
  for (int r = 0; r < N; ++r) src[r] = rows[r];
  for (int i = 0; i < count; ++i) {
    float sum = 0.0f;
#pragma GCC unroll 9
    for (int r = 0; r < N; ++r)
#pragma GCC unroll 9
      for (int c = 0; c < N; ++c) sum += w[r * N + c] * src[r][i + c * Step];
    sums[i] = sum;
  }
}

// The bytes ToByte gives, without branches so that the loop vectorises:
// NaN and sums not above zero give 0, 255 and above give 255.
[[gnu::always_inline]] inline void StoreBytes(const float* sums, int count,
                                              std::uint8_t* __restrict out) {
  for (int i = 0; i < count; ++i) {
    const float positive = sums[i] > 0.0f ? sums[i] : 0.0f;
    out[i] = static_cast<std::uint8_t>(static_cast<int>(positive < 255.0f ? positive : 255.0f));
  }
}

// One output row of interleaved channels, neighbouring pixels three samples
// apart.
template <int N>
[[gnu::always_inline]] inline void ChannelRow(const float* const* rows, const float* weights,
                                              int count, std::uint8_t* out) {
  alignas(32) float sums[kChunk];
  const float* at[N];
  for (int i0 = 0; i0 < count; i0 += kChunk) {
    const int m = std::min(kChunk, count - i0);
    for (int r = 0; r < N; ++r) at[r] = rows[r] + i0;
    CorrelateChunk<N, 3>(at, weights, m, sums);
    StoreBytes(sums, m, out + i0);
  }
}

[[gnu::target_clones("avx2", "default")]]
void ConvolveChannelRow(const float* const* rows, const float* weights, int n, int count,
                        std::uint8_t* out) {
  switch (n) {
    case 3: return ChannelRow<3>(rows, weights, count, out);
    case 5: return ChannelRow<5>(rows, weights, count, out);
    case 7: return ChannelRow<7>(rows, weights, count, out);
    default: return ChannelRow<9>(rows, weights, count, out);
  }
}

// One row of a plane, neighbouring pixels one sample apart.
[[gnu::target_clones("avx2", "default")]]
void ConvolvePlaneRow(const float* const* rows, const float* weights, int n, int count,
                      float* out) {
  switch (n) {
    case 3: return CorrelateChunk<3, 1>(rows, weights, count, out);
    case 5: return CorrelateChunk<5, 1>(rows, weights, count, out);
    case 7: return CorrelateChunk<7, 1>(rows, weights, count, out);
    default: return CorrelateChunk<9, 1>(rows, weights, count, out);
  }
}

[[gnu::target_clones("avx2", "default")]]
void ToFloats(const std::uint8_t* __restrict in, int count, float* __restrict out) {
  for (int i = 0; i < count; ++i) out[i] = in[i];
}

// The mask's rows one after another.
void Flatten(float** mask, int n, float* weights) {
  for (int r = 0; r < n; ++r) std::copy_n(mask[r], n, weights + r * n);
}

// Each colour channel; the interleaved rows are convolved as 3w samples with
// a step of three between neighbouring pixels. The image is written in
// place: float copies of the n rows under the window sit in a ring (memory
// row r in slot r % n), and each row is copied before the first output row
// that overwrites it.
int ConvolveChannels(ImageBuffer* image, float** mask, int n) {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  if (w < n || h < n) return 0;  // no pixel has a whole window
  const int samples = 3 * w;
  const int inner = 3 * (w - 2 * half);
  auto ring = nxr::NewArrayOrNull<float>(static_cast<std::size_t>(samples) * n);
  if (!ring) return NXR_OUT_OF_MEMORY;
  float weights[81];
  Flatten(mask, n, weights);
  auto slot = [&](int row) { return ring.get() + static_cast<std::size_t>(row % n) * samples; };
  auto load = [&](int row) { ToFloats(nxr::MemoryRow(image, row), samples, slot(row)); };
  for (int row = 0; row < n - 1; ++row) load(row);
  const float* rows[9];
  for (int y = half; y <= h - 1 - half; ++y) {
    load(y + half);
    for (int r = 0; r < n; ++r) rows[r] = slot(y - half + r);
    ConvolveChannelRow(rows, weights, n, inner, nxr::MemoryRow(image, y) + 3 * half);
  }
  return 0;
}

// The luminance alone; every pixel is rebuilt from its new Y and its I, Q.
// A row's pixels are still as they came when the row is written, so their
// I and Q are taken from them then; the Y of the rows under the window sit
// in a ring as in ConvolveChannels.
int ConvolveLuminance(ImageBuffer* image, float** mask, int n) {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  const bool fits = w >= n && h >= n;
  auto ring = nxr::NewArrayOrNull<float>(static_cast<std::size_t>(w) * n);
  auto result = nxr::NewArrayOrNull<float>(static_cast<std::size_t>(w));
  if (!ring || !result) return NXR_OUT_OF_MEMORY;
  float weights[81];
  Flatten(mask, n, weights);
  auto slot = [&](int row) { return ring.get() + static_cast<std::size_t>(row % n) * w; };
  int loaded = 0;
  const float* rows[9];
  for (int y = 0; y < h; ++y) {
    for (; loaded < h && loaded <= y + half; ++loaded) {
      const std::uint8_t* p = nxr::MemoryRow(image, loaded);
      float* plane = slot(loaded);
      for (int x = 0; x < w; ++x, p += 3) plane[x] = ToYiq(p).y;
    }
    std::copy_n(slot(y), w, result.get());
    if (fits && y >= half && y <= h - 1 - half) {
      for (int r = 0; r < n; ++r) rows[r] = slot(y - half + r);
      ConvolvePlaneRow(rows, weights, n, w - 2 * half, result.get() + half);
    }
    std::uint8_t* p = nxr::MemoryRow(image, y);
    for (int x = 0; x < w; ++x, p += 3) {
      const Yiq c = ToYiq(p);
      StoreYiq(p, result[x], c.i, c.q);
    }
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

int NXR_Apply3x3SpatialDomainConvolution(ImageBuffer* image, float** mask) try {
  return ConvolveChannels(image, mask, 3);
} NXR_CATCH_AS_STATUS
int NXR_Apply5x5SpatialDomainConvolution(ImageBuffer* image, float** mask) try {
  return ConvolveChannels(image, mask, 5);
} NXR_CATCH_AS_STATUS
int NXR_Apply7x7SpatialDomainConvolution(ImageBuffer* image, float** mask) try {
  return ConvolveChannels(image, mask, 7);
} NXR_CATCH_AS_STATUS
int NXR_Apply9x9SpatialDomainConvolution(ImageBuffer* image, float** mask) try {
  return ConvolveChannels(image, mask, 9);
} NXR_CATCH_AS_STATUS
int NXR_Apply3x3SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) try {
  return ConvolveLuminance(image, mask, 3);
} NXR_CATCH_AS_STATUS
int NXR_Apply5x5SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) try {
  return ConvolveLuminance(image, mask, 5);
} NXR_CATCH_AS_STATUS
int NXR_Apply7x7SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) try {
  return ConvolveLuminance(image, mask, 7);
} NXR_CATCH_AS_STATUS
int NXR_Apply9x9SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask) try {
  return ConvolveLuminance(image, mask, 9);
} NXR_CATCH_AS_STATUS

float** NXR_Create3x3Mask(int* status) try { return CreateMask(3, status); } NXR_CATCH_INTO(status)
float** NXR_Create5x5Mask(int* status) try { return CreateMask(5, status); } NXR_CATCH_INTO(status)
float** NXR_Create7x7Mask(int* status) try { return CreateMask(7, status); } NXR_CATCH_INTO(status)
float** NXR_Create9x9Mask(int* status) try { return CreateMask(9, status); } NXR_CATCH_INTO(status)
void NXR_Destroy3x3Mask(float** mask, int* status) try {
  DestroyMask(mask, 3, status);
} NXR_CATCH_VOID_INTO(status)
void NXR_Destroy5x5Mask(float** mask, int* status) try {
  DestroyMask(mask, 5, status);
} NXR_CATCH_VOID_INTO(status)
void NXR_Destroy7x7Mask(float** mask, int* status) try {
  DestroyMask(mask, 7, status);
} NXR_CATCH_VOID_INTO(status)
void NXR_Destroy9x9Mask(float** mask, int* status) try {
  DestroyMask(mask, 9, status);
} NXR_CATCH_VOID_INTO(status)
