// Sobel, horizontal and vertical Sobel, and derivative-of-Gaussian kernel
// gradients over the interior of an ROI.
#include "nxr/kernels/gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

#include "nxr/core/dispatch.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/kernels/angles.h"
#include "nxr/kernels/kernels.h"

namespace nxr {
namespace {

// Computes edge strength, and on request direction and components, for a plane of grey samples,
// and finds the largest magnitude in each fixed-width block of columns. The full-plane functions
// go through ClearAndFill, which walks the rows in bands, calls a row fill on the ROI's interior
// and zeroes the rest. GradientMagnitudeRows offers the same magnitudes one row at a time, once
// Prepare has chosen the operator. A separate integer path quantises grey rows to 16 bits and
// takes Sobel block maxima from three of them, at the widest vector width the CPU offers.
enum class SobelKind { kBoth, kHorizontal, kVertical };

// Clears count samples of every output plane from sample `at` on.
void ClearSpan(const GradientPlanes& out, std::size_t at, std::size_t count) {
  // memset counts bytes, and all-zero bytes are the float 0.0f. The direction and component planes
  // are touched only when their flag is exactly 1, so their pointers need not be valid otherwise.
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
NXR_VECTOR_KERNEL(void, RowBlockMaxima, (const float* row, int width, float* out),
                  (row, width, out)) {
  typedef float Lanes8 __attribute__((vector_size(32)));
  static_assert(kGradientBlockColumns % 8 == 0);
  // The last block may be narrower than the others; it skips the lanes and goes through the scalar
  // loop, so nothing is read beyond the row's width. Starting both maxima at zero is right because
  // a magnitude is never negative.
  for (int first = 0; first < width; first += kGradientBlockColumns) {
    const int end = std::min(first + kGradientBlockColumns, width);
    float m = 0.0f;
    int x = first;
    if (end - first == kGradientBlockColumns) {
      Lanes8 lanes{};
      for (; x < end; x += 8) {
        Lanes8 v;
        // memcpy allows a row that is not aligned to 32 bytes; dereferencing a vector pointer
        // would require that alignment.
        std::memcpy(&v, row + x, sizeof v);
        lanes = v > lanes ? v : lanes;
      }
      // Halves folded onto each other: three steps instead of eight.
      const float a = std::max(std::max(lanes[0], lanes[4]), std::max(lanes[2], lanes[6]));
      const float b = std::max(std::max(lanes[1], lanes[5]), std::max(lanes[3], lanes[7]));
      m = std::max(a, b);
    }
    // Does nothing after a full block, where x has already reached end.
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
  // The clamps protect only the clearing. The row fills work out their columns from the ROI
  // without clamping, so the ROI has to lie inside the image. In a 10-column image with ROI
  // columns 0..9 and a half width of 1, the fills write columns 1..8, firstColumn is 1 and
  // endColumn is 9.
  const int firstColumn = std::clamp(roi.left + kGradientHalfWidth, 0, w);
  const int endColumn = std::clamp(roi.right - kGradientHalfWidth + 1, 0, w);
  // Bottom is the smaller row index and top the larger, so the interior runs upwards from bottom
  // plus the half width to top minus it.
  const int firstRow = std::max(roi.bottom + kGradientHalfWidth, 0);
  const int lastRow = firstColumn < endColumn
                          ? std::min(roi.top - kGradientHalfWidth, image->height - 1)
                          : firstRow - 1;  // no interior: clear everything
  ForEachRowBand(image->height, kMinRowsPerBand, [&](int first, int end) {
    // The part of the interior that falls in this band. A band writes only its own rows first ..
    // end - 1, in the planes and in the block maxima, so bands do not depend on each other.
    const int fillFirst = std::max(first, firstRow), fillEnd = std::min(end, lastRow + 1);
    const int blocks = GradientBlocksPerRow(w);
    // Cleared rows' blocks hold nothing but zeros.
    auto clearBlocks = [&](int from, int to) {
      if (out.blockMaxima && from < to)
        std::fill(out.blockMaxima + static_cast<std::size_t>(from) * blocks,
                  out.blockMaxima + static_cast<std::size_t>(to) * blocks, 0.0f);
    };
    // This return also guards the arithmetic below: for a band wholly above or below the interior,
    // fillFirst - first or end - fillEnd would not describe rows of this band and could be
    // converted to a huge unsigned count.
    if (fillFirst >= fillEnd) {
      ClearSpan(out, static_cast<std::size_t>(first) * w, static_cast<std::size_t>(end - first) * w);
      clearBlocks(first, end);
      return;
    }
    // Clears the rows before the interior together with the left margin of the first filled row,
    // which no earlier row in this band would clear.
    ClearSpan(out, static_cast<std::size_t>(first) * w,
              static_cast<std::size_t>(fillFirst - first) * w + firstColumn);
    clearBlocks(first, fillFirst);
    for (int i = fillFirst; i < fillEnd; ++i) {
      row(i);
      // This row's right margin and the next row's left margin are one span.
      const std::size_t at = static_cast<std::size_t>(i) * w + endColumn;
      // In the 10-column example the margin is 1, so the span after a filled row is 2 samples:
      // column 9 of this row and column 0 of the next. The band's last filled row clears only its
      // own margin, because the next row is either cleared below or belongs to another band.
      const std::size_t margin = static_cast<std::size_t>(w - endColumn);
      ClearSpan(out, at, i + 1 < fillEnd ? margin + firstColumn : margin);
      // Has to follow the clearing: the maxima are taken over the whole row, margins included, and
      // by now both margins hold zeros instead of old contents.
      if (out.blockMaxima)
        RowBlockMaxima(out.magnitude + static_cast<std::size_t>(i) * w, w,
                       out.blockMaxima + static_cast<std::size_t>(i) * blocks);
    }
    ClearSpan(out, static_cast<std::size_t>(fillEnd) * w,
              static_cast<std::size_t>(end - fillEnd) * w);
    clearBlocks(fillEnd, end);
  });
}

// With angleRange 1 the angle is folded into [0, pi), so opposite gradients share one direction;
// any other value keeps the full turn [0, 2 pi).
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
  // Reads columns first - 1 to last + 1 of the three rows, so both neighbours must exist. The
  // restrict qualifiers also require that the magnitude row overlaps none of the input rows.
  for (int j = first; j <= last; ++j) {
    // The row above minus the row below gives gy, the right column minus the left gives gx, each
    // with weights 1, 2, 1. For a vertical edge with 0 on the left and 255 on the right, gx is 4 x
    // 255 = 1020 and gy is 0, so the magnitude is 1020 for kBoth and kHorizontal and 0 for
    // kVertical.
    const float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
    const float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                     (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
    if constexpr (kind == SobelKind::kBoth) magnitude[j] = std::fabs(gy) + std::fabs(gx);
    if constexpr (kind == SobelKind::kHorizontal) magnitude[j] = std::fabs(gx);
    if constexpr (kind == SobelKind::kVertical) magnitude[j] = std::fabs(gy);
  }
}

NXR_VECTOR_KERNEL(void, SobelMagnitudeRow, (SobelKind kind, const float* down, const float* mid, const float* up,
                  float* magnitude, int first, int last),
                  (kind, down, mid, up, magnitude, first, last)) {
  // The kind is resolved once per row, which leaves the loop inside each instantiation free of
  // branches.
  switch (kind) {
    case SobelKind::kBoth: return SobelMagnitudeLoop<SobelKind::kBoth>(down, mid, up, magnitude, first, last);
    case SobelKind::kHorizontal:
      return SobelMagnitudeLoop<SobelKind::kHorizontal>(down, mid, up, magnitude, first, last);
    case SobelKind::kVertical:
      return SobelMagnitudeLoop<SobelKind::kVertical>(down, mid, up, magnitude, first, last);
  }
}

// The image supplies only its size; the samples come from input, laid out with the image's width
// as the row stride. A failed image check returns before any output plane is touched, while every
// other call writes or clears all the planes asked for.
template <SobelKind kind>
int Sobel(const ImageBuffer* image, ROI roi, const GradientPlanes& out, const float* input,
          int angleRange) {
  if (const int check = nxr::CheckImage(image)) return check;
  const int w = image->width;
  const int hw = kGradientHalfWidth;
  const int firstColumn = roi.left + hw, lastColumn = roi.right - hw;
  const bool extras = out.wantDirection == 1 || out.wantComponents == 1;
  ClearAndFill(image, roi, out, [&](int i) {
    // The signed offsets put down and up one row on either side of i. ClearAndFill passes only
    // interior rows, so for an ROI inside the image both neighbours exist.
    const float* down = input + static_cast<std::ptrdiff_t>(i - 1) * w;
    const float* mid = down + w;
    const float* up = mid + w;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) * w;
    SobelMagnitudeRow(kind, down, mid, up, out.magnitude + row, firstColumn, lastColumn);
    if (!extras) return;
    // The second pass computes the components again for direction and component output; the
    // magnitudes are already complete and are not written here.
    for (int j = firstColumn; j <= lastColumn; ++j) {
      float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
      float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                 (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
      // Zeroing the unused component makes the direction agree with the one-sided magnitude. For
      // kHorizontal a non-zero gx then gives plus or minus pi/2, and for kVertical a non-zero gy
      // gives 0 or pi, before wrapping.
      if constexpr (kind == SobelKind::kHorizontal) gy = 0.0f;
      if constexpr (kind == SobelKind::kVertical) gx = 0.0f;
      // gx is the first argument, so the angle is measured from the y component towards the x
      // component. With gy 0 and a negative gx, atan2 gives -pi/2, which wraps to pi/2 in the
      // half-turn range and to 3 pi/2 in the full-turn range. Where both are zero the direction is
      // 0.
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
  // The order of the additions matters: KernelMagnitudeRow repeats it so that its float results
  // match this one bit for bit.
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
NXR_VECTOR_KERNEL(void, KernelMagnitudeRow, (const std::array<const float*, kGradientKernelSize>& window,
                  const KernelCoefficients& k, float* __restrict magnitude, int first, int last),
                  (window, k, magnitude, first, last)) {
  // The loops and array sizes below are written out for a 3 x 3 window, so another kernel size
  // must stop the build here.
  static_assert(kGradientKernelSize == 3);
  const float* __restrict down = window[0];
  const float* __restrict mid = window[1];
  const float* __restrict up = window[2];
  float t[4][3][3];
  // The copy relies on k.c having the same size and order as t: y, x, stretched y, stretched x, as
  // GradientMagnitudeRows::Prepare fills it.
  std::memcpy(t, k.c, sizeof t);
  for (int j = first; j <= last; ++j) {
    const float v[3][3] = {{down[j - 1], down[j], down[j + 1]},
                           {mid[j - 1], mid[j], mid[j + 1]},
                           {up[j - 1], up[j], up[j + 1]}};
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int table = 0; table < 4; ++table) {
          // Even tables are the y ones and skip row 1, odd tables are the x ones and skip column
          // 1. This holds only for tables that passed HasZeroMiddles; any other table would lose
          // three of its terms.
          const bool y = table % 2 == 0;
          if ((y ? r : c) != 1) sum[table] += v[r][c] * t[table][r][c];
        }
    const float rY = sum[0], rX = sum[1], rYS = sum[2], rXS = sum[3];
    // The mean of two root-mean-square values, one for each pair of tables. With rY = 3, rX = 4,
    // rYS = 6 and rXS = 8 it is (sqrt(50) + sqrt(12.5)) / 2, about 5.30.
    magnitude[j] = (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
  }
}

// True when the tables have the zeros KernelMagnitudeRow passes over.
bool HasZeroMiddles(const KernelCoefficients& k) {
  // Checks the middle row of the even tables and the middle column of the odd ones. The test is
  // exact, so even a tiny non-zero coefficient sends GradientMagnitudeRows::Row to the scalar
  // path.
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

// Must succeed before Row is called. It keeps the pointer to the shared tables for the scalar path
// and a flat copy of the coefficients for the vector path.
int GradientMagnitudeRows::Prepare(int edgeOperator) {
  operator_ = edgeOperator;
  // No tables are fetched on this return, so the operators accepted here must be the ones Row
  // handles in its switch; its remaining paths read tables_ and coefficients_.
  if (IsSobelOperator(edgeOperator)) return NXR_OK;
  tables_ = DerivativeKernels();
  if (!tables_) return NXR_OUT_OF_MEMORY;
  // The alternation of y and x is relied on by HasZeroMiddles and KernelMagnitudeRow, which tell
  // the two apart by whether the index is even.
  const float* const* tables[4] = {tables_->y, tables_->x, tables_->yStretched, tables_->xStretched};
  for (int t = 0; t < 4; ++t)
    for (int r = 0; r < kGradientKernelSize; ++r)
      for (int c = 0; c < kGradientKernelSize; ++c) coefficients_.c[t][r][c] = tables[t][r][c];
  zeroMiddles_ = HasZeroMiddles(coefficients_);
  return NXR_OK;
}

// Writes out[first] to out[last], both included, and leaves the other columns alone, so clearing
// margins is up to the caller. The three rows are passed separately and need not be adjacent in
// memory, but each needs valid samples from first - 1 to last + 1.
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
  // Reached only when a middle coefficient is not zero; all nine products then count in every sum.
  for (int j = first; j <= last; ++j) {
    const float rY = CorrelateWindow(window, j, tables_->y);
    const float rX = CorrelateWindow(window, j, tables_->x);
    const float rYS = CorrelateWindow(window, j, tables_->yStretched);
    const float rXS = CorrelateWindow(window, j, tables_->xStretched);
    out[j] = (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
  }
}

// Needs one output entry for every block started, including a narrower last one.
void GradientRowBlockMaxima(const float* row, int width, float* out) { RowBlockMaxima(row, width, out); }

namespace {

// The integer Sobel magnitude of column j over quantised rows.
template <SobelKind kind>
[[gnu::always_inline]] inline int QuantisedMagnitude(const std::int16_t* down, const std::int16_t* mid,
                                                     const std::int16_t* up, int j) {
  // The 16-bit samples are promoted to int before the arithmetic, so no intermediate sum can wrap
  // here, unlike in the vector versions, which depend on the range of the samples.
  const int gy = (up[j - 1] + 2 * up[j] + up[j + 1]) - (down[j - 1] + 2 * down[j] + down[j + 1]);
  const int gx = (down[j + 1] + 2 * mid[j + 1] + up[j + 1]) - (down[j - 1] + 2 * mid[j - 1] + up[j - 1]);
  if constexpr (kind == SobelKind::kHorizontal) return std::abs(gx);
  if constexpr (kind == SobelKind::kVertical) return std::abs(gy);
  return std::abs(gx) + std::abs(gy);
}

// Each block's largest over its interior columns lo .. hi.
template <SobelKind kind>
void SobelQuantisedLoop(const std::int16_t* down, const std::int16_t* mid, const std::int16_t* up, int width,
                        std::uint16_t* out) {
  for (int first = 0, b = 0; first < width; first += kGradientBlockColumns, ++b) {
    // Columns 0 and width - 1 have no neighbour on one side and are left out. When that leaves a
    // block without columns, hi is below lo and the block's maximum is 0.
    const int lo = std::max(first, 1), hi = std::min(first + kGradientBlockColumns - 1, width - 2);
    int m = 0;
    for (int j = lo; j <= hi; ++j) m = std::max(m, QuantisedMagnitude<kind>(down, mid, up, j));
    out[b] = static_cast<std::uint16_t>(m);
  }
}

// (a + 2 b) + c of sixteen 16-bit lanes from each.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i TapSum16(const std::int16_t* a, const std::int16_t* b,
                                                                    const std::int16_t* c) {
  // Adding b to itself supplies the weight 2. The lanes are only 16 bits wide: a sum has total
  // weight 4, so the limit of 32640 corresponds to samples of at most 8160, and larger ones could
  // wrap.
  const __m256i bb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return _mm256_add_epi16(
      _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), _mm256_add_epi16(bb, bb)),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)));
}

// The integer magnitudes of columns j .. j + 15. The components stay
// within +/- 32640 and their absolute values add up to at most 65280, an
// unsigned 16-bit sum.
template <SobelKind kind>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i QuantisedSixteen(const std::int16_t* down,
                                                                            const std::int16_t* mid,
                                                                            const std::int16_t* up, int j) {
  __m256i m = _mm256_setzero_si256();
  if constexpr (kind != SobelKind::kHorizontal)
    m = _mm256_abs_epi16(_mm256_sub_epi16(TapSum16(up + j - 1, up + j, up + j + 1),
                                          TapSum16(down + j - 1, down + j, down + j + 1)));
  if constexpr (kind != SobelKind::kVertical) {
    const __m256i ax = _mm256_abs_epi16(_mm256_sub_epi16(TapSum16(down + j + 1, mid + j + 1, up + j + 1),
                                                         TapSum16(down + j - 1, mid + j - 1, up + j - 1)));
    // The sum may exceed the signed range and must be read as unsigned: 32640 + 32640 = 65280
    // would be -256 as a signed lane. That is why the callers combine the results with unsigned
    // maxima.
    m = kind == SobelKind::kBoth ? _mm256_add_epi16(m, ax) : ax;
  }
  return m;
}

// A block's last sixteen columns may overlap the ones before: a maximum
// takes a sample twice to no effect.
template <SobelKind kind>
[[gnu::target("avx2")]] void SobelQuantisedAvx2(const std::int16_t* down, const std::int16_t* mid,
                                               const std::int16_t* up, int width, std::uint16_t* out) {
  for (int first = 0, b = 0; first < width; first += kGradientBlockColumns, ++b) {
    const int lo = std::max(first, 1), hi = std::min(first + kGradientBlockColumns - 1, width - 2);
    int m = 0;
    // With fewer than sixteen interior columns the final overlapping group would start before lo,
    // so such blocks use the scalar form.
    if (hi - lo + 1 >= 16) {
      __m256i lanes = _mm256_setzero_si256();
      // The loads reach one column beyond the group, at most hi + 1, which is still inside the row
      // because hi is at most width - 2. For lo = 1 and hi = 63 the groups start at 1, 17 and 33,
      // and the extra group below covers 48..63, taking column 48 twice.
      for (int j = lo; j + 15 <= hi; j += 16) lanes = _mm256_max_epu16(lanes, QuantisedSixteen<kind>(down, mid, up, j));
      lanes = _mm256_max_epu16(lanes, QuantisedSixteen<kind>(down, mid, up, hi - 15));
      // The largest of eight unsigned lanes is the complement of the
      // smallest complement.
      const __m128i half = _mm_max_epu16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
      // minpos finds only an unsigned minimum, hence the two complements. A largest lane of 65280
      // becomes 255, the smallest of the complements, and 0xffff - 255 restores 65280.
      m = 0xffff - _mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(half, _mm_set1_epi16(-1))), 0);
    } else {
      for (int j = lo; j <= hi; ++j) m = std::max(m, QuantisedMagnitude<kind>(down, mid, up, j));
    }
    out[b] = static_cast<std::uint16_t>(m);
  }
}

// The same thirty-two columns at a time; the two halves of a block may
// overlap as well.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i TapSum32(const std::int16_t* a,
                                                                                const std::int16_t* b,
                                                                                const std::int16_t* c) {
  // The same 16-bit limits hold as in TapSum16; only the number of lanes differs.
  const __m512i bb = _mm512_loadu_si512(b);
  return _mm512_add_epi16(_mm512_add_epi16(_mm512_loadu_si512(a), _mm512_add_epi16(bb, bb)),
                          _mm512_loadu_si512(c));
}

template <SobelKind kind>
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i QuantisedThirtyTwo(
    const std::int16_t* down, const std::int16_t* mid, const std::int16_t* up, int j) {
  __m512i m = _mm512_setzero_si512();
  if constexpr (kind != SobelKind::kHorizontal)
    m = _mm512_abs_epi16(_mm512_sub_epi16(TapSum32(up + j - 1, up + j, up + j + 1),
                                          TapSum32(down + j - 1, down + j, down + j + 1)));
  if constexpr (kind != SobelKind::kVertical) {
    const __m512i ax = _mm512_abs_epi16(_mm512_sub_epi16(TapSum32(down + j + 1, mid + j + 1, up + j + 1),
                                                         TapSum32(down + j - 1, mid + j - 1, up + j - 1)));
    // For kBoth this is again an unsigned sum that can pass 32767; for kHorizontal m was still
    // zero and is simply replaced.
    m = kind == SobelKind::kBoth ? _mm512_add_epi16(m, ax) : ax;
  }
  return m;
}

template <SobelKind kind>
[[gnu::target("avx512f,avx512bw")]] void SobelQuantisedAvx512(const std::int16_t* down, const std::int16_t* mid,
                                                             const std::int16_t* up, int width,
                                                             std::uint16_t* out) {
  for (int first = 0, b = 0; first < width; first += kGradientBlockColumns, ++b) {
    const int lo = std::max(first, 1), hi = std::min(first + kGradientBlockColumns - 1, width - 2);
    int m = 0;
    // Two groups of 32 are enough without a loop. For lo = 1 and hi = 63 they cover 1..32 and
    // 32..63, and column 32 counts twice without changing the maximum. Blocks with fewer than 32
    // interior columns take the scalar form.
    if (hi - lo + 1 >= 32) {
      // A block's at most 64 columns are its first and its last 32.
      const __m512i lanes = _mm512_max_epu16(QuantisedThirtyTwo<kind>(down, mid, up, lo),
                                             QuantisedThirtyTwo<kind>(down, mid, up, hi - 31));
      // Masked extractions, every lane written: g++ 12 takes the plain
      // forms' undefined source for a read.
      const __m256i quarter =
          _mm256_max_epu16(_mm512_maskz_extracti64x4_epi64(0xff, lanes, 0), _mm512_maskz_extracti64x4_epi64(0xff, lanes, 1));
      // The 32 lanes are halved to 16 and then to 8, the width at which minpos can finish.
      const __m128i half = _mm_max_epu16(_mm256_castsi256_si128(quarter), _mm256_extracti128_si256(quarter, 1));
      m = 0xffff - _mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(half, _mm_set1_epi16(-1))), 0);
    } else {
      for (int j = lo; j <= hi; ++j) m = std::max(m, QuantisedMagnitude<kind>(down, mid, up, j));
    }
    out[b] = static_cast<std::uint16_t>(m);
  }
}

NXR_VECTOR_KERNEL(void, QuantiseLoop, (const float* grey, int width, std::int16_t* out),
                  (grey, width, out)) {
  // nearbyint follows the current rounding mode, by default to nearest with ties to even. The
  // scaled sample has to fit 16 bits, and the vector sums further need it low enough that four
  // times its value still fits.
  for (int x = 0; x < width; ++x)
    out[x] = static_cast<std::int16_t>(std::nearbyint(grey[x] * static_cast<float>(kQuantisedGreyScale)));
}

}  // namespace

// Prepares one of the rows that the quantised Sobel functions read; three consecutive rows are
// needed for each row of block maxima.
void QuantiseGreyRow(const float* grey, int width, std::int16_t* out) { QuantiseLoop(grey, width, out); }

// Operators 2 and 3 select a single component; any other value, 1 included, is treated as the sum
// of both.
void SobelQuantisedBlockMaximaPlain(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                    const std::int16_t* up, int width, std::uint16_t* out) {
  if (edgeOperator == 2) return SobelQuantisedLoop<SobelKind::kHorizontal>(down, mid, up, width, out);
  if (edgeOperator == 3) return SobelQuantisedLoop<SobelKind::kVertical>(down, mid, up, width, out);
  SobelQuantisedLoop<SobelKind::kBoth>(down, mid, up, width, out);
}

// May only be called on a CPU with AVX2. For samples within the 16-bit limits the maxima equal
// those of the plain version, since the arithmetic is exact integer work.
void SobelQuantisedBlockMaximaAvx2(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                   const std::int16_t* up, int width, std::uint16_t* out) {
  if (edgeOperator == 2) return SobelQuantisedAvx2<SobelKind::kHorizontal>(down, mid, up, width, out);
  if (edgeOperator == 3) return SobelQuantisedAvx2<SobelKind::kVertical>(down, mid, up, width, out);
  SobelQuantisedAvx2<SobelKind::kBoth>(down, mid, up, width, out);
}

// Needs both AVX-512F and AVX-512BW, the second for its 16-bit lane operations.
void SobelQuantisedBlockMaximaAvx512(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                                     const std::int16_t* up, int width, std::uint16_t* out) {
  if (edgeOperator == 2) return SobelQuantisedAvx512<SobelKind::kHorizontal>(down, mid, up, width, out);
  if (edgeOperator == 3) return SobelQuantisedAvx512<SobelKind::kVertical>(down, mid, up, width, out);
  SobelQuantisedAvx512<SobelKind::kBoth>(down, mid, up, width, out);
}

void SobelQuantisedBlockMaxima(int edgeOperator, const std::int16_t* down, const std::int16_t* mid,
                               const std::int16_t* up, int width, std::uint16_t* out) {
  // Tested from the widest set down, as a CPU with AVX-512BW would also pass the AVX2 test. The
  // choice affects speed and not the result.
  if (CpuHasAvx512Bw()) return SobelQuantisedBlockMaximaAvx512(edgeOperator, down, mid, up, width, out);
  if (CpuHasAvx2()) return SobelQuantisedBlockMaximaAvx2(edgeOperator, down, mid, up, width, out);
  SobelQuantisedBlockMaximaPlain(edgeOperator, down, mid, up, width, out);
}

float SobelQuantisedSlack(int edgeOperator) {
  // The weights of one component add up to 8 in absolute value, so an error of 1/64 in each sample
  // can grow to 1/8; a further 1/64 is added on top. The result is 0.140625 for a single component
  // and 0.28125 when both are summed.
  const float perComponent = 1.0f / 8.0f + 1.0f / 64.0f;
  return edgeOperator == 2 || edgeOperator == 3 ? perComponent : 2.0f * perComponent;
}

int ComputeKernelGradient(const ImageBuffer* image, ROI roi, const GradientPlanes& out,
                          const float* input, int angleRange) {
  if (const int check = nxr::CheckImage(image)) return check;
  // Tables missing after a failed initialisation: refuse rather than read them.
  const DerivativeKernelTables* k = DerivativeKernels();
  GradientMagnitudeRows magnitudeRows;
  if (!k || magnitudeRows.Prepare(1) != NXR_OK) {
    // This ROI has no interior columns, so ClearAndFill never calls the empty fill and zeroes
    // everything. The caller then gets cleared planes along with the error status.
    ClearAndFill(image, ROI{0, 0, -1, -1}, out, [](int) {});
    return NXR_OUT_OF_MEMORY;
  }
  const int w = image->width;
  const int hw = kGradientHalfWidth;
  const bool extras = out.wantDirection == 1 || out.wantComponents == 1;
  ClearAndFill(image, roi, out, [&](int i) {
    std::array<const float*, kGradientKernelSize> window;
    // For i = 5 and a half width of 1 the window holds rows 4, 5 and 6.
    for (int r = 0; r < kGradientKernelSize; ++r)
      window[r] = input + static_cast<std::ptrdiff_t>(i - hw + r) * w;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) * w;
    if (!extras) {
      magnitudeRows.Row(window[0], window[1], window[2], out.magnitude + row, roi.left + hw, roi.right - hw);
      return;
    }
    for (int j = roi.left + hw; j <= roi.right - hw; ++j) {
      // The magnitude uses both pairs of sums, while the direction and the components come from
      // the unstretched pair alone.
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
  // Operator 1 and every value not listed go to the derivative kernels, the only branch that can
  // return the out-of-memory status for missing tables.
  switch (edgeOperator) {
    case 0: return ComputeSobelGradient(image, roi, out, input, angleRange);
    case 2: return ComputeHorizontalSobelGradient(image, roi, out, input, angleRange);
    case 3: return ComputeVerticalSobelGradient(image, roi, out, input, angleRange);
    default: return ComputeKernelGradient(image, roi, out, input, angleRange);
  }
}

}  // namespace nxr
