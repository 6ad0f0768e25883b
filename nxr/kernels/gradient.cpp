// Sobel, horizontal and vertical Sobel, and derivative-of-Gaussian kernel
// gradients over the interior of an ROI.
#include "nxr/kernels/gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "nxr/core/dispatch.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/kernels/angles.h"
#include "nxr/kernels/kernels.h"
#include "nxr/kernels/sobel_avx2.h"

namespace nxr {
namespace {

enum class SobelKind { kBoth, kHorizontal, kVertical };

// Clears count samples of every output plane from sample `at` on.
void ClearSpan(const GradientPlanes& out, std::size_t at, std::size_t count) {
  const std::size_t bytes = count * sizeof(float);
  std::memset(out.magnitude + at, 0, bytes);
  if (out.wantDirection == 1) std::memset(out.direction + at, 0, bytes);
  if (out.wantComponents == 1) {
    std::memset(out.yComponent + at, 0, bytes);
    std::memset(out.xComponent + at, 0, bytes);
  }
}

// The largest of each block of kGradientBlockColumns samples of a row. No
// magnitude is NaN, so the lanes' maxima give each block's maximum whatever
// order they are taken in.
NXR_VECTOR_CLONES
void RowBlockMaxima(const float* row, int width, float* out) {
  typedef float Lanes8 __attribute__((vector_size(32)));
  static_assert(kGradientBlockColumns % 8 == 0);
  for (int first = 0; first < width; first += kGradientBlockColumns) {
    const int end = std::min(first + kGradientBlockColumns, width);
    float m = 0.0f;
    int x = first;
    if (end - first == kGradientBlockColumns) {
      Lanes8 lanes{};
      for (; x < end; x += 8) {
        Lanes8 v;
        std::memcpy(&v, row + x, sizeof v);
        lanes = v > lanes ? v : lanes;
      }
      // Halves folded onto each other: three steps instead of eight.
      const float a = std::max(std::max(lanes[0], lanes[4]), std::max(lanes[2], lanes[6]));
      const float b = std::max(std::max(lanes[1], lanes[5]), std::max(lanes[3], lanes[7]));
      m = std::max(a, b);
    }
    for (; x < end; ++x) m = std::max(m, row[x]);
    *out++ = m;
  }
}

constexpr int kMinRowsPerBand = 16;

// Every row of the planes split into bands; each band fills those of its
// rows inside the ROI's interior with row(i), which writes every column of
// the interior, and clears everything else: the rows outside and, on the
// filled rows, the columns outside. Clearing only what no fill writes keeps
// a whole-image gradient to one pass over its planes.
template <class Row>
void ClearAndFill(const ImageBuffer* image, ROI roi, const GradientPlanes& out, Row row) {
  const int w = image->width;
  const int firstColumn = std::clamp(roi.left + kGradientHalfWidth, 0, w);
  const int endColumn = std::clamp(roi.right - kGradientHalfWidth + 1, 0, w);
  const int firstRow = std::max(roi.bottom + kGradientHalfWidth, 0);
  const int lastRow = firstColumn < endColumn
                          ? std::min(roi.top - kGradientHalfWidth, image->height - 1)
                          : firstRow - 1;  // no interior: clear everything
  ForEachRowBand(image->height, kMinRowsPerBand, [&](int first, int end) {
    const int fillFirst = std::max(first, firstRow), fillEnd = std::min(end, lastRow + 1);
    const int blocks = GradientBlocksPerRow(w);
    // Cleared rows' blocks hold nothing but zeros.
    auto clearBlocks = [&](int from, int to) {
      if (out.blockMaxima && from < to)
        std::fill(out.blockMaxima + static_cast<std::size_t>(from) * blocks,
                  out.blockMaxima + static_cast<std::size_t>(to) * blocks, 0.0f);
    };
    if (fillFirst >= fillEnd) {
      ClearSpan(out, static_cast<std::size_t>(first) * w, static_cast<std::size_t>(end - first) * w);
      clearBlocks(first, end);
      return;
    }
    ClearSpan(out, static_cast<std::size_t>(first) * w,
              static_cast<std::size_t>(fillFirst - first) * w + firstColumn);
    clearBlocks(first, fillFirst);
    for (int i = fillFirst; i < fillEnd; ++i) {
      row(i);
      // This row's right margin and the next row's left margin are one span.
      const std::size_t at = static_cast<std::size_t>(i) * w + endColumn;
      const std::size_t margin = static_cast<std::size_t>(w - endColumn);
      ClearSpan(out, at, i + 1 < fillEnd ? margin + firstColumn : margin);
      if (out.blockMaxima)
        RowBlockMaxima(out.magnitude + static_cast<std::size_t>(i) * w, w,
                       out.blockMaxima + static_cast<std::size_t>(i) * blocks);
    }
    ClearSpan(out, static_cast<std::size_t>(fillEnd) * w,
              static_cast<std::size_t>(end - fillEnd) * w);
    clearBlocks(fillEnd, end);
  });
}

inline float Wrap(float a, int angleRange) {
  return angleRange == 1 ? WrapZeroToPi(a) : WrapZeroToTwoPi(a);
}

// Magnitude only, the common case: one pass over each row. A plain loop
// that each clone vectorises at its own width; every output keeps the
// operations of the formula in source order.
template <SobelKind kind>
[[gnu::always_inline]] inline void SobelMagnitudeLoop(const float* __restrict down,
                                                      const float* __restrict mid,
                                                      const float* __restrict up,
                                                      float* __restrict magnitude, int first,
                                                      int last) {
  for (int j = first; j <= last; ++j) {
    const float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
    const float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                     (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
    if constexpr (kind == SobelKind::kBoth) magnitude[j] = std::fabs(gy) + std::fabs(gx);
    if constexpr (kind == SobelKind::kHorizontal) magnitude[j] = std::fabs(gx);
    if constexpr (kind == SobelKind::kVertical) magnitude[j] = std::fabs(gy);
  }
}

NXR_VECTOR_CLONES
void SobelMagnitudeRow(SobelKind kind, const float* down, const float* mid, const float* up,
                       float* magnitude, int first, int last) {
  switch (kind) {
    case SobelKind::kBoth: return SobelMagnitudeLoop<SobelKind::kBoth>(down, mid, up, magnitude, first, last);
    case SobelKind::kHorizontal:
      return SobelMagnitudeLoop<SobelKind::kHorizontal>(down, mid, up, magnitude, first, last);
    case SobelKind::kVertical:
      return SobelMagnitudeLoop<SobelKind::kVertical>(down, mid, up, magnitude, first, last);
  }
}

template <SobelKind kind>
int Sobel(const ImageBuffer* image, ROI roi, const GradientPlanes& out, const float* input,
          int angleRange) {
  if (const int check = nxr::CheckImage(image)) return check;
  const int w = image->width;
  const int hw = kGradientHalfWidth;
  const int firstColumn = roi.left + hw, lastColumn = roi.right - hw;
  const bool extras = out.wantDirection == 1 || out.wantComponents == 1;
  ClearAndFill(image, roi, out, [&](int i) {
    const float* down = input + static_cast<std::ptrdiff_t>(i - 1) * w;
    const float* mid = down + w;
    const float* up = mid + w;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) * w;
    SobelMagnitudeRow(kind, down, mid, up, out.magnitude + row, firstColumn, lastColumn);
    if (!extras) return;
    for (int j = firstColumn; j <= lastColumn; ++j) {
      float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
      float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                 (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
      if constexpr (kind == SobelKind::kHorizontal) gy = 0.0f;
      if constexpr (kind == SobelKind::kVertical) gx = 0.0f;
      if (out.wantDirection == 1) out.direction[row + j] = Wrap(std::atan2(gx, gy), angleRange);
      if (out.wantComponents == 1) {
        out.yComponent[row + j] = gy;
        out.xComponent[row + j] = gx;
      }
    }
  });
  return NXR_OK;
}

// The window correlated with one table (not flipped): rows r, then columns c.
inline float CorrelateWindow(const std::array<const float*, kGradientKernelSize>& window, int j,
                             float* const* table) {
  float sum = 0.0f;
  for (int r = 0; r < kGradientKernelSize; ++r)
    for (int c = 0; c < kGradientKernelSize; ++c)
      sum += window[r][j - kGradientHalfWidth + c] * table[r][c];
  return sum;
}

// Magnitude only, the common case, over one row: a plain loop that each
// clone vectorises across outputs. The tables' middle row (y) and middle
// column (x) are zeros by their construction (a derivative at offset 0);
// the scalar path adds their products, which on finite samples (planes
// made from pixels) can change only the sign of a zero sum, and the
// magnitude squares every sum. So every output takes the other six terms
// of each sum in CorrelateWindow's order and then the same formula, and
// has the bits of the scalar path.
NXR_VECTOR_CLONES
void KernelMagnitudeRow(const std::array<const float*, kGradientKernelSize>& window,
                        const KernelCoefficients& k, float* __restrict magnitude, int first, int last) {
  static_assert(kGradientKernelSize == 3);
  const float* __restrict down = window[0];
  const float* __restrict mid = window[1];
  const float* __restrict up = window[2];
  float t[4][3][3];
  std::memcpy(t, k.c, sizeof t);
  for (int j = first; j <= last; ++j) {
    const float v[3][3] = {{down[j - 1], down[j], down[j + 1]},
                           {mid[j - 1], mid[j], mid[j + 1]},
                           {up[j - 1], up[j], up[j + 1]}};
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int table = 0; table < 4; ++table) {
          const bool y = table % 2 == 0;
          if ((y ? r : c) != 1) sum[table] += v[r][c] * t[table][r][c];
        }
    const float rY = sum[0], rX = sum[1], rYS = sum[2], rXS = sum[3];
    magnitude[j] = (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
  }
}

// True when the tables have the zeros KernelMagnitudeRow passes over.
bool HasZeroMiddles(const KernelCoefficients& k) {
  for (int table = 0; table < 4; ++table)
    for (int i = 0; i < 3; ++i)
      if ((table % 2 == 0 ? k.c[table][1][i] : k.c[table][i][1]) != 0.0f) return false;
  return true;
}

}  // namespace

int ComputeSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                         const float* input, int angleRange) {
  return Sobel<SobelKind::kBoth>(image, roi, out, input, angleRange);
}

int ComputeHorizontalSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                                   const float* input, int angleRange) {
  return Sobel<SobelKind::kHorizontal>(image, roi, out, input, angleRange);
}

int ComputeVerticalSobelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                                 const float* input, int angleRange) {
  return Sobel<SobelKind::kVertical>(image, roi, out, input, angleRange);
}

int GradientMagnitudeRows::Prepare(int edgeOperator) {
  operator_ = edgeOperator;
  if (edgeOperator == 0 || edgeOperator == 2 || edgeOperator == 3) return NXR_OK;
  tables_ = DerivativeKernels();
  if (!tables_) return NXR_OUT_OF_MEMORY;
  const float* const* tables[4] = {tables_->y, tables_->x, tables_->yStretched, tables_->xStretched};
  for (int t = 0; t < 4; ++t)
    for (int r = 0; r < kGradientKernelSize; ++r)
      for (int c = 0; c < kGradientKernelSize; ++c) coefficients_.c[t][r][c] = tables[t][r][c];
  zeroMiddles_ = HasZeroMiddles(coefficients_);
  return NXR_OK;
}

void GradientMagnitudeRows::Row(const float* down, const float* mid, const float* up, float* out, int first,
                                int last) const {
  switch (operator_) {
    case 0: return SobelMagnitudeRow(SobelKind::kBoth, down, mid, up, out, first, last);
    case 2: return SobelMagnitudeRow(SobelKind::kHorizontal, down, mid, up, out, first, last);
    case 3: return SobelMagnitudeRow(SobelKind::kVertical, down, mid, up, out, first, last);
    default: break;
  }
  const std::array<const float*, kGradientKernelSize> window{down, mid, up};
  if (zeroMiddles_) return KernelMagnitudeRow(window, coefficients_, out, first, last);
  for (int j = first; j <= last; ++j) {
    const float rY = CorrelateWindow(window, j, tables_->y);
    const float rX = CorrelateWindow(window, j, tables_->x);
    const float rYS = CorrelateWindow(window, j, tables_->yStretched);
    const float rXS = CorrelateWindow(window, j, tables_->xStretched);
    out[j] = (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
  }
}

void GradientRowBlockMaxima(const float* row, int width, float* out) { RowBlockMaxima(row, width, out); }

namespace {

// The Sobel magnitudes of columns j .. j + 7 in GradientMagnitudeRows' order
// of operations.
template <SobelKind kind>
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256 SobelEight(const float* down,
                                                                          const float* mid,
                                                                          const float* up, int j) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  __m256 m = _mm256_setzero_ps();
  if constexpr (kind != SobelKind::kHorizontal) {
    const __m256 gy = SobelGyAvx2(down, up, j);
    m = _mm256_and_ps(gy, absMask);
  }
  if constexpr (kind != SobelKind::kVertical) {
    const __m256 gx = SobelGxAvx2(down, mid, up, j);
    const __m256 ax = _mm256_and_ps(gx, absMask);
    m = kind == SobelKind::kBoth ? _mm256_add_ps(m, ax) : ax;
  }
  return m;
}

// Each block's largest Sobel magnitude of an interior row, the magnitudes
// kept in registers. A block's last eight columns may overlap the ones
// before: a maximum takes a sample twice to no effect, and none is NaN.
template <SobelKind kind>
[[gnu::target("avx2,fma")]] void SobelBlockMaximaAvx2(const float* down, const float* mid,
                                                     const float* up, int width, float* out) {
  for (int first = 0, b = 0; first < width; first += kGradientBlockColumns, ++b) {
    const int lo = std::max(first, 1), hi = std::min(first + kGradientBlockColumns - 1, width - 2);
    float m = 0.0f;
    if (hi - lo + 1 >= 8) {
      __m256 lanes = _mm256_setzero_ps();
      for (int j = lo; j + 7 <= hi; j += 8) lanes = _mm256_max_ps(lanes, SobelEight<kind>(down, mid, up, j));
      lanes = _mm256_max_ps(lanes, SobelEight<kind>(down, mid, up, hi - 7));
      const __m128 half = _mm_max_ps(_mm256_castps256_ps128(lanes), _mm256_extractf128_ps(lanes, 1));
      const __m128 quarter = _mm_max_ps(half, _mm_movehl_ps(half, half));
      m = _mm_cvtss_f32(_mm_max_ss(quarter, _mm_shuffle_ps(quarter, quarter, 1)));
    } else if (lo <= hi) {
      float row[kGradientBlockColumns];
      SobelMagnitudeLoop<kind>(down + lo, mid + lo, up + lo, row, 0, hi - lo);
      for (int j = 0; j <= hi - lo; ++j) m = std::max(m, row[j]);
    }
    out[b] = m;
  }
}

}  // namespace

void GradientMagnitudeRows::BlockMaxima(const float* down, const float* mid, const float* up, int width,
                                        float* out) const {
  // Processors with AVX-512 keep the widest clone below.
  if (width >= 3 && CpuHasAvx2Fma() && !CpuHasAvx512F() && (operator_ == 0 || operator_ == 2 || operator_ == 3)) {
    if (operator_ == 0) return SobelBlockMaximaAvx2<SobelKind::kBoth>(down, mid, up, width, out);
    if (operator_ == 2) return SobelBlockMaximaAvx2<SobelKind::kHorizontal>(down, mid, up, width, out);
    return SobelBlockMaximaAvx2<SobelKind::kVertical>(down, mid, up, width, out);
  }
  // A chunk of whole blocks at a time, on the stack.
  constexpr int kChunk = 16 * kGradientBlockColumns;
  float chunk[kChunk];
  for (int c0 = 0; c0 < width; c0 += kChunk) {
    const int count = std::min(kChunk, width - c0);
    // chunk[j] is column c0 + j; the row's first and last columns are 0.
    const int jFirst = std::max(1, c0) - c0, jLast = std::min(width - 2, c0 + count - 1) - c0;
    if (c0 == 0) chunk[0] = 0.0f;
    if (c0 + count == width) chunk[count - 1] = 0.0f;
    if (jFirst <= jLast) Row(down + c0, mid + c0, up + c0, chunk, jFirst, jLast);
    RowBlockMaxima(chunk, count, out + c0 / kGradientBlockColumns);
  }
}

int ComputeKernelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                          const float* input, int angleRange) {
  if (const int check = nxr::CheckImage(image)) return check;
  // Tables missing after a failed initialisation: refuse rather than read them.
  const DerivativeKernelTables* k = DerivativeKernels();
  GradientMagnitudeRows magnitudeRows;
  if (!k || magnitudeRows.Prepare(1) != NXR_OK) {
    ClearAndFill(image, ROI{0, 0, -1, -1}, out, [](int) {});
    return NXR_OUT_OF_MEMORY;
  }
  const int w = image->width;
  const int hw = kGradientHalfWidth;
  const bool extras = out.wantDirection == 1 || out.wantComponents == 1;
  ClearAndFill(image, roi, out, [&](int i) {
    std::array<const float*, kGradientKernelSize> window;
    for (int r = 0; r < kGradientKernelSize; ++r)
      window[r] = input + static_cast<std::ptrdiff_t>(i - hw + r) * w;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) * w;
    if (!extras) {
      magnitudeRows.Row(window[0], window[1], window[2], out.magnitude + row, roi.left + hw, roi.right - hw);
      return;
    }
    for (int j = roi.left + hw; j <= roi.right - hw; ++j) {
      const float rY = CorrelateWindow(window, j, k->y);
      const float rX = CorrelateWindow(window, j, k->x);
      const float rYS = CorrelateWindow(window, j, k->yStretched);
      const float rXS = CorrelateWindow(window, j, k->xStretched);
      out.magnitude[row + j] =
          (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
      if (out.wantDirection == 1) out.direction[row + j] = Wrap(std::atan2(rX, rY), angleRange);
      if (out.wantComponents == 1) {
        out.yComponent[row + j] = rY;
        out.xComponent[row + j] = rX;
      }
    }
  });
  return NXR_OK;
}

int ComputeGradient(int edgeOperator, const ImageBuffer* image, ROI roi,
                    const GradientPlanes& out, const float* input, int angleRange) {
  switch (edgeOperator) {
    case 0: return ComputeSobelGradient(image, roi, out, input, angleRange);
    case 2: return ComputeHorizontalSobelGradient(image, roi, out, input, angleRange);
    case 3: return ComputeVerticalSobelGradient(image, roi, out, input, angleRange);
    default: return ComputeKernelGradient(image, roi, out, input, angleRange);
  }
}

}  // namespace nxr
