// Convolution of an image with a caller's N x N mask, on each colour channel
// or on the luminance, and the masks' allocation.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "nxr/core/allocation.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/row_bands.h"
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
// and however many outputs the vector unit does at once. No clone fuses a
// multiply with its add, so all round alike.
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

NXR_VECTOR_KERNEL(void, ConvolveChannelRow, (const float* const* rows, const float* weights, int n, int count,
                  std::uint8_t* out),
                  (rows, weights, n, count, out)) {
  switch (n) {
    case 3: return ChannelRow<3>(rows, weights, count, out);
    case 5: return ChannelRow<5>(rows, weights, count, out);
    case 7: return ChannelRow<7>(rows, weights, count, out);
    default: return ChannelRow<9>(rows, weights, count, out);
  }
}

// One row of a plane, neighbouring pixels one sample apart.
NXR_VECTOR_KERNEL(void, ConvolvePlaneRow, (const float* const* rows, const float* weights, int n, int count,
                  float* out),
                  (rows, weights, n, count, out)) {
  switch (n) {
    case 3: return CorrelateChunk<3, 1>(rows, weights, count, out);
    case 5: return CorrelateChunk<5, 1>(rows, weights, count, out);
    case 7: return CorrelateChunk<7, 1>(rows, weights, count, out);
    default: return CorrelateChunk<9, 1>(rows, weights, count, out);
  }
}

NXR_VECTOR_KERNEL(void, ToFloats, (const std::uint8_t* __restrict in, int count, float* __restrict out),
                  (in, count, out)) {
  for (int i = 0; i < count; ++i) out[i] = in[i];
}

// The mask's rows one after another.
void Flatten(float** mask, int n, float* weights) {
  for (int r = 0; r < n; ++r) std::copy_n(mask[r], n, weights + r * n);
}

// The image is written in place, its rows split into bands that run at
// once. Each band keeps float copies of the n rows under its window in a
// ring (memory row r in slot r % n) and copies each of its own rows before
// the first output row that overwrites it. The rows it reads beyond its own
// belong to its neighbours, which may overwrite them at any time, so they
// are copied for every band before any band starts: the rows below into
// the ring, the rows above into a tail of half rows.
class BandWindows {
 public:
  // bands split the rows [origin, origin + bands.rows()); `samples` floats per row.
  BandWindows(const nxr::RowBands& bands, int origin, int n, int samples)
      : bands_(bands), origin_(origin), n_(n), half_((n - 1) / 2), samples_(samples) {
    std::size_t count = 0;
    if (nxr::ElementCount(static_cast<std::size_t>(bands.count()) * (n + half_), samples, sizeof(float),
                          &count))
      memory_ = nxr::NewArrayOrNull<float>(count);
  }
  bool ok() const { return memory_ != nullptr; }

  // Copies, for every band, the rows of [lowest, highest] it reads outside
  // itself, through load(row, destination).
  template <class Load>
  void CopyNeighbourRows(int lowest, int highest, Load load) {
    for (int k = 0; k < bands_.count(); ++k) {
      const nxr::RowBand band = Rows(k);
      for (int r = std::max(lowest, band.first - half_); r < band.first; ++r) load(r, Slot(k, r));
      for (int r = band.end; r < std::min(highest + 1, band.end + half_); ++r)
        load(r, Tail(k, r - band.end));
    }
  }
  // Band k's rows in image rows.
  nxr::RowBand Rows(int k) const {
    const nxr::RowBand b = bands_[k];
    return {origin_ + b.first, origin_ + b.end};
  }
  float* Slot(int k, int row) const { return Ring(k) + static_cast<std::size_t>(row % n_) * samples_; }
  // Brings row into band k's ring: its own rows from the image, its upper
  // neighbour's from the tail.
  template <class Load>
  void Bring(int k, int row, Load load) const {
    const nxr::RowBand band = Rows(k);
    if (row < band.end)
      load(row, Slot(k, row));
    else
      std::copy_n(Tail(k, row - band.end), samples_, Slot(k, row));
  }

 private:
  float* Ring(int k) const {
    return memory_.get() + static_cast<std::size_t>(k) * (n_ + half_) * samples_;
  }
  float* Tail(int k, int i) const { return Ring(k) + static_cast<std::size_t>(n_ + i) * samples_; }

  const nxr::RowBands& bands_;
  int origin_, n_, half_, samples_;
  std::unique_ptr<float[]> memory_;
};

// Bands of at least this many output rows; fewer would copy more
// neighbour rows than they compute.
int MinBandRows(int n) { return std::max(16, 2 * n); }

// Each colour channel; the interleaved rows are convolved as 3w samples with
// a step of three between neighbouring pixels.
int ConvolveChannels(ImageBuffer* image, float** mask, int n) {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  if (w < n || h < n) return 0;  // no pixel has a whole window
  const int samples = 3 * w;
  const int inner = 3 * (w - 2 * half);
  const nxr::RowBands bands(h - 2 * half, MinBandRows(n));
  BandWindows windows(bands, half, n, samples);
  if (!windows.ok()) return NXR_OUT_OF_MEMORY;
  float weights[81];
  Flatten(mask, n, weights);
  auto load = [&](int row, float* to) { ToFloats(nxr::MemoryRow(image, row), samples, to); };
  windows.CopyNeighbourRows(0, h - 1, load);
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand) {
    const nxr::RowBand band = windows.Rows(k);
    for (int row = band.first; row < band.first + half; ++row) windows.Bring(k, row, load);
    const float* rows[9];
    for (int y = band.first; y < band.end; ++y) {
      windows.Bring(k, y + half, load);
      for (int r = 0; r < n; ++r) rows[r] = windows.Slot(k, y - half + r);
      ConvolveChannelRow(rows, weights, n, inner, nxr::MemoryRow(image, y) + 3 * half);
    }
  });
  return 0;
}

// The luminance alone; every pixel is rebuilt from its new Y and its I, Q.
// A row's pixels are still as they came when the row is written, so their
// I and Q are taken from them then; the Y of the rows under the window sit
// in the bands' rings as in ConvolveChannels. Rows without a whole window
// keep their Y but are rebuilt all the same.
int ConvolveLuminance(ImageBuffer* image, float** mask, int n) {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!mask) return NXR_NULL_IMAGE;
  const int w = image->width, h = image->height, half = (n - 1) / 2;
  const bool fits = w >= n && h >= n;
  const nxr::RowBands bands(h, MinBandRows(n));
  BandWindows windows(bands, 0, n, w);
  auto results = nxr::NewArrayOrNull<float>(static_cast<std::size_t>(bands.count()) * w);
  if (!windows.ok() || !results) return NXR_OUT_OF_MEMORY;
  float weights[81];
  Flatten(mask, n, weights);
  auto load = [&](int row, float* to) {
    const std::uint8_t* p = nxr::MemoryRow(image, row);
    for (int x = 0; x < w; ++x, p += 3) to[x] = ToYiq(p).y;
  };
  windows.CopyNeighbourRows(0, h - 1, load);
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand) {
    const nxr::RowBand band = windows.Rows(k);
    float* result = results.get() + static_cast<std::size_t>(k) * w;
    for (int row = band.first; row < std::min(band.first + half, h); ++row) windows.Bring(k, row, load);
    const float* rows[9];
    for (int y = band.first; y < band.end; ++y) {
      if (y + half < h) windows.Bring(k, y + half, load);
      std::copy_n(windows.Slot(k, y), w, result);
      if (fits && y >= half && y <= h - 1 - half) {
        for (int r = 0; r < n; ++r) rows[r] = windows.Slot(k, y - half + r);
        ConvolvePlaneRow(rows, weights, n, w - 2 * half, result + half);
      }
      std::uint8_t* p = nxr::MemoryRow(image, y);
      for (int x = 0; x < w; ++x, p += 3) {
        const Yiq c = ToYiq(p);
        StoreYiq(p, result[x], c.i, c.q);
      }
    }
  });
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
