// 1D barcode location from the gradient planes: the dominant edge
// orientation from a magnitude-weighted histogram, the centre as the
// magnitude-weighted mean of the dominant edges, the extent across the bars
// by walking out until a quiet zone, and the extent along the bars by
// shifting the width segment until its edge sum falls off.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <immintrin.h>
#include <new>
#include <numbers>
#include <optional>
#include <vector>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/kernels/angles.h"
#include "nxr/kernels/gradient.h"
#include "nxr/kernels/sobel_avx2.h"

namespace nxr::barcode1d {
namespace {

struct Planes {
  BarCode1DStructure& tool;
  int width, height;
  // Makes the pending magnitudes of columns x1 .. x2 and rows y1 .. y2 (either
  // way round, clamped to the image): the samples location reads next.
  void MakeMagnitudes(int x1, int x2, int y1, int y2) const {
    if (!tool.magnitudeBlockPending.empty())
      MakeMagnitudeBlocks(tool, width, height, std::min(x1, x2), std::max(x1, x2), std::min(y1, y2),
                          std::max(y1, y2));
  }
  const float* MagnitudeRow(int y) const { return tool.magnitude.data() + static_cast<std::ptrdiff_t>(y) * width; }
  float Magnitude(int x, int y) const { return MagnitudeRow(y)[x]; }
};

// The effective ROI less one pixel on every side.
struct SearchRegion {
  int left, top, right, bottom;
  bool Contains(float x, float y) const {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return ix >= left && ix <= right && iy >= bottom && iy <= top;
  }
};

bool HasEdgeInNeighbourhood(const Planes& planes, int x, int y, float tau) {
  planes.MakeMagnitudes(x - 1, x + 1, y - 1, y + 1);
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i)
      if (planes.Magnitude(x + i, y + j) > tau) return true;
  return false;
}

// Sample k of a segment's n lies at (int)(x1 + f dx + 0.5), f = k / (n - 1),
// and the same in y. Along a row or a column of the grid, between
// coordinates 0 and 2^16, that is x1 + k (or x1 - k) exactly: n - 1 is |dx|
// (the square root, correctly rounded, undoes the rounding of the square),
// f |dx| lies within k 2^-23 of k, and the sums within 2^-6 of their exact
// values, far from the halves that round the other way. Such a segment's
// samples inside the image are then plane[base + k step] for k in begin ..
// end - 1.
struct GridRun {
  std::ptrdiff_t base, step;
  int begin, end;
};

int SegmentSamples(int x1, int y1, int x2, int y2) {
  const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy)) + 1;
}

bool AlongTheGrid(const Planes& planes, int x1, int y1, int x2, int y2, int n, GridRun* run) {
  constexpr int kGridLimit = 1 << 16;
  if ((x1 != x2 && y1 != y2) || std::min({x1, y1, x2, y2}) < 0 || std::max({x1, y1, x2, y2}) >= kGridLimit)
    return false;
  const bool alongRow = y1 == y2;
  const int from = alongRow ? x1 : y1, to = alongRow ? x2 : y2;
  const int w = planes.width, h = planes.height;
  const int size = alongRow ? w : h;
  const int fixed = alongRow ? y1 : x1, fixedSize = alongRow ? h : w;
  run->base = static_cast<std::ptrdiff_t>(y1) * w + x1;
  const std::ptrdiff_t unit = alongRow ? 1 : w;
  run->step = to > from ? unit : -unit;
  if (fixed >= fixedSize) {
    run->begin = run->end = 0;
  } else if (to > from) {  // inside while from + k < size
    run->begin = 0;
    run->end = std::clamp(size - from, 0, n);
  } else {  // inside once from - k < size
    run->begin = std::clamp(from - size + 1, 0, n);
    run->end = n;
  }
  return true;
}

// The segment's samples off the grid's rows and columns as magnitude-plane
// offsets (-1 for a sample outside the image), a chunk at a time, passed to
// visit(offsets, count) in sample order. The offsets are worked out in a
// loop each clone vectorises (the same operations per sample, so the same
// points).
constexpr int kSegmentChunk = 256;
template <class Visit>
[[gnu::always_inline]] inline void VisitSegmentSamples(const Planes& planes, int x1, int y1, int x2, int y2,
                                                       int n, Visit visit) {
  const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
  std::ptrdiff_t offsets[kSegmentChunk];
  const int w = planes.width, h = planes.height;
  const float last = static_cast<float>(n - 1);
  for (int i0 = 0; i0 < n; i0 += kSegmentChunk) {
    const int count = std::min(kSegmentChunk, n - i0);
    for (int k = 0; k < count; ++k) {
      const float f = static_cast<float>(i0 + k) / last;
      const int x = static_cast<int>(static_cast<float>(x1) + f * dx + 0.5f);
      const int y = static_cast<int>(static_cast<float>(y1) + f * dy + 0.5f);
      offsets[k] = x < 0 || y < 0 || x >= w || y >= h ? -1 : static_cast<std::ptrdiff_t>(y) * w + x;
    }
    visit(offsets, count);
  }
}

// The magnitudes above tau along the segment, summed in float in sample
// order: the sum that location's extents compare.
NXR_VECTOR_KERNEL(float, SumEdgeMagnitudeAlongSegment, (const Planes& planes, int x1, int y1, int x2, int y2,
                  float tau),
                  (planes, x1, y1, x2, y2, tau)) {
  const int n = SegmentSamples(x1, y1, x2, y2);
  if (n <= 1) return 0.0f;
  planes.MakeMagnitudes(x1, x2, y1, y2);
  const float* magnitude = planes.tool.magnitude.data();
  float sum = 0.0f;
  GridRun run;
  if (AlongTheGrid(planes, x1, y1, x2, y2, n, &run)) {
    for (int k = run.begin; k < run.end; ++k) {
      const float m = magnitude[run.base + k * run.step];
      if (m > tau) sum += m;
    }
    return sum;
  }
  VisitSegmentSamples(planes, x1, y1, x2, y2, n, [&](const std::ptrdiff_t* offsets, int count) {
    for (int k = 0; k < count; ++k) {
      if (offsets[k] < 0) continue;
      const float m = magnitude[offsets[k]];
      if (m > tau) sum += m;
    }
  });
  return sum;
}

// The same magnitudes summed in double in eight interleaved sums, which do
// not wait on one another as the float sum's additions do, and the number
// of samples.
struct AnyOrderSum {
  double sum;
  int samples;
};
constexpr int kInterleavedSums = 8;
inline double EdgeTerm(float m, float tau) { return m > tau ? static_cast<double>(m) : 0.0; }

}  // namespace

NXR_VECTOR_KERNEL(double, EdgeMagnitudeSumPlain, (const float* samples, std::ptrdiff_t stride, int count, float tau),
                  (samples, stride, count, tau)) {
  double sums[kInterleavedSums] = {};
  int k = 0;
  for (; k + kInterleavedSums <= count; k += kInterleavedSums)
    for (int l = 0; l < kInterleavedSums; ++l) sums[l] += EdgeTerm(samples[(k + l) * stride], tau);
  for (; k < count; ++k) sums[0] += EdgeTerm(samples[k * stride], tau);
  double sum = 0.0;
  for (double part : sums) sum += part;
  return sum;
}

// Sixteen samples a step, the ones not above tau masked to zero and each
// half widened to double into a sum of its own: no branch on the samples,
// which on a textured part go either way at random. The last step's lanes
// past the run are neither read nor added.
[[gnu::target("avx512f")]] double EdgeMagnitudeSumAvx512(const float* samples, int count, float tau) {
  const __m512 threshold = _mm512_set1_ps(tau);
  __m512d low = _mm512_setzero_pd(), high = _mm512_setzero_pd();
  for (int k = 0; k < count; k += 16) {
    const int left = count - k;
    const auto lanes = static_cast<__mmask16>(left >= 16 ? 0xffff : (1u << left) - 1);
    const __m512 m = _mm512_maskz_loadu_ps(lanes, samples + k);
    const __m512i terms =
        _mm512_castps_si512(_mm512_maskz_mov_ps(_mm512_mask_cmp_ps_mask(lanes, m, threshold, _CMP_GT_OQ), m));
    const __m256 lower = _mm256_castsi256_ps(_mm512_maskz_extracti64x4_epi64(0xff, terms, 0));
    const __m256 upper = _mm256_castsi256_ps(_mm512_maskz_extracti64x4_epi64(0xff, terms, 1));
    low = _mm512_add_pd(low, _mm512_maskz_cvtps_pd(0xff, lower));
    high = _mm512_add_pd(high, _mm512_maskz_cvtps_pd(0xff, upper));
  }
  alignas(64) double parts[8];
  _mm512_store_pd(parts, _mm512_add_pd(low, high));
  double sum = 0.0;
  for (double part : parts) sum += part;
  return sum;
}

namespace {

NXR_VECTOR_KERNEL(AnyOrderSum, SumEdgeMagnitudeAnyOrder, (const Planes& planes, int x1, int y1, int x2, int y2,
                  float tau),
                  (planes, x1, y1, x2, y2, tau)) {
  const int n = SegmentSamples(x1, y1, x2, y2);
  if (n <= 1) return {0.0, 0};
  planes.MakeMagnitudes(x1, x2, y1, y2);
  const float* magnitude = planes.tool.magnitude.data();
  GridRun run;
  if (AlongTheGrid(planes, x1, y1, x2, y2, n, &run)) {
    // In any order, so from the run's lowest address up.
    const int count = run.end - run.begin;
    if (count <= 0) return {0.0, n};
    const std::ptrdiff_t stride = run.step < 0 ? -run.step : run.step;
    const float* lowest = magnitude + run.base + (run.step < 0 ? run.end - 1 : run.begin) * run.step;
    if (stride == 1 && CpuHasAvx512F()) return {EdgeMagnitudeSumAvx512(lowest, count, tau), n};
    return {EdgeMagnitudeSumPlain(lowest, stride, count, tau), n};
  }
  double sums[kInterleavedSums] = {};
  VisitSegmentSamples(planes, x1, y1, x2, y2, n, [&](const std::ptrdiff_t* offsets, int count) {
    int k = 0;
    for (; k + kInterleavedSums <= count; k += kInterleavedSums)
      for (int l = 0; l < kInterleavedSums; ++l) {
        const std::ptrdiff_t o = offsets[k + l];
        sums[l] += o < 0 ? 0.0 : EdgeTerm(magnitude[o], tau);
      }
    for (; k < count; ++k) sums[0] += offsets[k] < 0 ? 0.0 : EdgeTerm(magnitude[offsets[k]], tau);
  });
  double sum = 0.0;
  for (double part : sums) sum += part;
  return {sum, n};
}

}  // namespace

// Decided from the any-order sum where it lies clearly on one side of the
// reference, else from the float sum itself. The terms are not negative, so
// the float sum of n of them in sample order lies within
// (n - 1) u / (1 - (n - 1) u) of their exact sum, relatively (u = 2^-24),
// and the double sum far closer: below 2^20 samples the two differ by less
// than n 2^-23 times the double sum.
bool EdgeSumBelow(BarCode1DStructure& tool, int width, int height, int x1, int y1, int x2, int y2,
                  float tau, float reference) {
  const Planes planes{tool, width, height};
  const AnyOrderSum any = SumEdgeMagnitudeAnyOrder(planes, x1, y1, x2, y2, tau);
  if (any.samples < (1 << 20)) {
    const double margin = any.sum * static_cast<double>(any.samples) * 0x1p-23;
    if (any.sum - margin >= static_cast<double>(reference)) return false;
    if (any.sum + margin < static_cast<double>(reference)) return true;
  }
  return SumEdgeMagnitudeAlongSegment(planes, x1, y1, x2, y2, tau) < reference;
}

namespace {

// The ROI's rows cut into the gradient's blocks of columns: the orientation
// pass skips every block without an edge pixel, which on a frame with one
// small symbol is nearly all of them.
struct RoiBlocks {
  int first, last;  // the blocks holding the ROI's first and last columns
  int Count() const { return last - first + 1; }
  int FirstColumn(const nxr::GridRegion& roi, int b) const {
    return std::max(roi.left, b * nxr::kGradientBlockColumns);
  }
  int LastColumn(const nxr::GridRegion& roi, int b) const {
    return std::min(roi.right, b * nxr::kGradientBlockColumns + nxr::kGradientBlockColumns - 1);
  }
};

RoiBlocks BlocksOf(const nxr::GridRegion& roi) {
  return {roi.left / nxr::kGradientBlockColumns, roi.right / nxr::kGradientBlockColumns};
}

// Each ROI block's bound of its largest magnitude, row by row from the
// ROI's bottom row, in blockMaxima: none is below the block's largest
// magnitude, so a block whose bound is not above tau holds no edge pixel.
// A block wholly inside the ROI takes the gradient's bound, one cut by the
// ROI its maximum over the ROI's columns. Returns the largest magnitude
// itself: every block whose bound reaches the largest of the blocks' lowest
// possible maxima may hold it, and those take their maxima (their
// magnitudes, made here, are the edge pixels' blocks that location reads
// next).
float FindBlockMaxima(const Planes& planes, const nxr::GridRegion& roi,
                      std::vector<float>& blockMaxima) {
  const RoiBlocks blocks = BlocksOf(roi);
  const int perRow = nxr::GradientBlocksPerRow(planes.width);
  const float spread = planes.tool.magnitudeBlockSpread;
  blockMaxima.resize(static_cast<std::size_t>(roi.top - roi.bottom + 1) * blocks.Count());
  const auto whole = [&](int b) {
    const int first = blocks.FirstColumn(roi, b), last = blocks.LastColumn(roi, b);
    return first == b * nxr::kGradientBlockColumns &&
           (last == first + nxr::kGradientBlockColumns - 1 || last == planes.width - 1);
  };
  const auto maximum = [&](int b, int y) {
    const int first = blocks.FirstColumn(roi, b), last = blocks.LastColumn(roi, b);
    planes.MakeMagnitudes(first, last, y, y);
    const float* row = planes.MagnitudeRow(y);
    float m = 0.0f;
    for (int x = first; x <= last; ++x) m = std::max(m, row[x]);
    return m;
  };
  // Only the ROI's first and last blocks can be cut by it; the blocks
  // between take their bounds in one loop without a call, which keeps its
  // values in registers. The largest bound less the spread is the largest
  // of the bounds less it: the subtraction's rounding keeps the order.
  const int count = blocks.Count();
  const int firstWhole = whole(blocks.first) ? 0 : 1;
  const int endWhole = count > firstWhole && !whole(blocks.last) ? count - 1 : count;
  float lowest = 0.0f;  // the largest maximum is at least this
  for (int y = roi.bottom; y <= roi.top; ++y) {
    const float* bounds =
        planes.tool.magnitudeBlockBounds.data() + static_cast<std::size_t>(y) * perRow + blocks.first;
    float* out = blockMaxima.data() + static_cast<std::size_t>(y - roi.bottom) * count;
    float largestBound = 0.0f;
    for (int i = firstWhole; i < endWhole; ++i) {
      out[i] = bounds[i];
      largestBound = std::max(largestBound, bounds[i]);
    }
    if (firstWhole < endWhole) lowest = std::max(lowest, largestBound - spread);
    if (firstWhole == 1) lowest = std::max(lowest, out[0] = maximum(blocks.first, y));
    if (endWhole < count) lowest = std::max(lowest, out[count - 1] = maximum(blocks.last, y));
  }
  float largest = 0.0f;
  for (int y = roi.bottom; y <= roi.top; ++y) {
    float* row = blockMaxima.data() + static_cast<std::size_t>(y - roi.bottom) * blocks.Count();
    // The row's candidates' magnitudes made at once: on a flat frame every
    // block is one.
    int firstCandidate = blocks.last + 1, lastCandidate = blocks.first - 1;
    for (int b = blocks.first; b <= blocks.last; ++b)
      if (row[b - blocks.first] >= lowest) firstCandidate = std::min(firstCandidate, b), lastCandidate = b;
    if (firstCandidate > lastCandidate) continue;
    if (spread > 0.0f)
      planes.MakeMagnitudes(blocks.FirstColumn(roi, firstCandidate), blocks.LastColumn(roi, lastCandidate), y, y);
    for (int b = firstCandidate; b <= lastCandidate; ++b) {
      float& m = row[b - blocks.first];
      if (m < lowest) continue;
      if (spread > 0.0f && whole(b)) m = maximum(b, y);
      largest = std::max(largest, m);
    }
  }
  return largest;
}

constexpr float kPi = std::numbers::pi_v<float>, kHalfPi = kPi / 2.0f;

struct SobelComponents {
  float gx, gy;
};

SobelComponents SobelAt(const BarCode1DStructure& tool, int width, int x, int y) {
  const float* mid = tool.grey.data() + static_cast<std::ptrdiff_t>(y) * width;
  const float* down = mid - width;
  const float* up = mid + width;
  const int j = x;
  const float gy = tool.preparedOperator == 2
                       ? 0.0f
                       : (up[j - 1] + 2.0f * up[j] + up[j + 1]) -
                             (down[j - 1] + 2.0f * down[j] + down[j + 1]);
  const float gx = tool.preparedOperator == 3
                       ? 0.0f
                       : (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                             (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
  return {gx, gy};
}

float DirectionOf(SobelComponents g) {
  // An axis-aligned edge, the common case of a symbol square to the camera,
  // needs no arctangent: these are the values atan2 gives there exactly.
  if (g.gy == 0.0f && g.gx != 0.0f) return WrapZeroToPi(std::copysign(kHalfPi, g.gx));
  if (g.gx == 0.0f && g.gy != 0.0f) return WrapZeroToPi(g.gy > 0.0f ? g.gx : std::copysign(kPi, g.gx));
  return WrapZeroToPi(std::atan2(g.gx, g.gy));
}

// The grey plane's row y + 2 where the next row has a block with an edge
// pixel (its Sobel windows reach that row), fetched while row y is
// scanned: the windows read three grey rows a block at a time between the
// magnitude's loads, and the rows have long left the cache since the
// gradient was made.
void PrefetchRowAbove(const float* grey, const Planes& planes, const nxr::GridRegion& roi,
                      const RoiBlocks& blocks, const float* rowBlockMaxima, int y, float tau) {
  if (y + 1 > roi.top || y + 2 > planes.height - 1) return;
  const float* next = rowBlockMaxima + blocks.Count();
  const float* row = grey + static_cast<std::ptrdiff_t>(y + 2) * planes.width;
  for (int b = blocks.first; b <= blocks.last; ++b) {
    if (!(next[b - blocks.first] > tau)) continue;
    const int last = std::min(blocks.LastColumn(roi, b) + 1, planes.width - 1);
    for (int x = std::max(blocks.FirstColumn(roi, b) - 1, 0); x <= last; x += 16) __builtin_prefetch(row + x);
    __builtin_prefetch(row + last);
  }
}

}  // namespace

NXR_VECTOR_KERNEL(std::uint64_t, StrongColumnsPlain, (const float* row, int first, int last, float tau),
                  (row, first, last, tau)) {
  static_assert(nxr::kGradientBlockColumns == 64);
  alignas(16) std::uint8_t flags[nxr::kGradientBlockColumns];
  const int count = last - first + 1;
  for (int i = 0; i < nxr::kGradientBlockColumns; ++i)
    flags[i] = i < count && row[first + std::min(i, count - 1)] > tau ? 0xff : 0;
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i sixteen = _mm_load_si128(reinterpret_cast<const __m128i*>(flags + 16 * k));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(sixteen))) << (16 * k);
  }
  return bits;
}

// Four comparisons of sixteen, each giving its bits; the columns past the
// last are not read.
[[gnu::target("avx512f")]] std::uint64_t StrongColumnsAvx512(const float* row, int first, int last, float tau) {
  const __m512 threshold = _mm512_set1_ps(tau);
  const int count = last - first + 1;
  std::uint64_t bits = 0;
  for (int k = 0; k < 4 && 16 * k < count; ++k) {
    const int left = count - 16 * k;
    const auto lanes = static_cast<__mmask16>(left >= 16 ? 0xffff : (1u << left) - 1);
    const __m512 sixteen = _mm512_maskz_loadu_ps(lanes, row + first + 16 * k);
    bits |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(lanes, sixteen, threshold, _CMP_GT_OQ)) << (16 * k);
  }
  return bits;
}

namespace {

// A block's edge pixels are taken from the mask in one loop, whose end is
// mispredicted once a block rather than once every eight columns.
std::uint64_t StrongColumns(const float* row, int first, int last, float tau) {
  if (CpuHasAvx512F()) return StrongColumnsAvx512(row, first, last, tau);
  return StrongColumnsPlain(row, first, last, tau);
}

// What the orientation pass reads a block's edge pixels with and adds them
// to.
struct OrientationPass {
  const Planes& planes;
  int op, bins;
  bool sobel;
  float binWidth, tau;
  float* histogram;
  BinSums* binSums;
  int guesses[nxr::kGradientBlockColumns];
};

// The raw bin of an edge pixel that no guess made so far decides: the
// guesses from this pixel to the block's end are made if it lies off the
// grid's axes (guessedUpTo then their last column), and its bin is the
// guess where that decides it, else the direction's own.
[[gnu::noinline]] int UnguessedBin(OrientationPass& pass, int x, int y, bool inChunk, bool guessed,
                                   int guessFirst, int guessLast, int& guessedUpTo) {
  const BarCode1DStructure& tool = pass.planes.tool;
  const int width = pass.planes.width;
  const SobelComponents g = SobelAt(tool, width, x, y);
  if (!inChunk && g.gx != 0.0f && g.gy != 0.0f && guessed && x >= guessFirst && x <= guessLast) {
    const float* mid = tool.grey.data() + static_cast<std::ptrdiff_t>(y) * width;
    guessedUpTo = guessLast;
    // Begun early enough for whole vectors of sixteen where the block
    // allows: the guesses before x go unread, and a loop's scalar remainder
    // costs several times as much a column.
    const int from = std::max(guessFirst, guessLast + 1 - (guessLast - x + 16) / 16 * 16);
    GuessSobelDirectionBins(mid - width, mid, mid + width, from, guessedUpTo, pass.op, pass.binWidth,
                            pass.guesses + (from - guessFirst));
    const int guess = pass.guesses[x - guessFirst];
    if (guess >= 0) return guess;
  }
  return static_cast<int>(DirectionOf(g) / pass.binWidth);
}

// Adds the edge pixels of row y's columns first .. last (one block) to the
// histogram and the bins' sums; false on a direction outside [0, pi].
// Out of line, and its rare work in UnguessedBin, so that the loop over
// the pixels keeps its values in registers: inlined into location, g++
// kept the mask of strong columns on the stack, and every pixel waited on
// its store and reload.
[[gnu::noinline]] bool AddBlockEdges(OrientationPass& pass, int first, int last, int y) {
  const Planes& planes = pass.planes;
  // Edge pixels lie inside the image's one-pixel border, where the
  // gradient wrote them; the guesses cover those columns of the block.
  const int guessFirst = std::max(first, 1), guessLast = std::min(last, planes.width - 2);
  const bool guessed = pass.sobel && y >= 1 && y <= planes.height - 2 && guessFirst <= guessLast;
  const float* row = planes.MagnitudeRow(y);
  const double dy = static_cast<double>(y);
  // Guesses are made from the first edge pixel off the grid's axes to the
  // block's end, in one call: a symbol square to the camera has few such
  // pixels, a tilted or textured one many in every block.
  int guessedUpTo = -1;
  for (std::uint64_t strong = StrongColumns(row, first, last, pass.tau); strong != 0; strong &= strong - 1) {
    const int x = first + std::countr_zero(strong);
    const float m = row[x];
    int raw;
    if (pass.sobel) {
      // A guess made with an earlier pixel's spares the components.
      const bool inChunk = x <= guessedUpTo;
      const int guess = inChunk ? pass.guesses[x - guessFirst] : -1;
      raw = guess >= 0 ? guess
                       : UnguessedBin(pass, x, y, inChunk, guessed, guessFirst, guessLast, guessedUpTo);
    } else {
      raw = static_cast<int>(planes.tool.direction[static_cast<std::size_t>(y) * planes.width + x] /
                             pass.binWidth);
    }
    const int bin = raw == pass.bins ? 0 : raw;
    if (bin < 0 || bin > pass.bins - 1) return false;
    pass.histogram[bin] += m;
    BinSums& sums = pass.binSums[raw];
    const double w = static_cast<double>(m);
    sums.x += static_cast<double>(x) * w;
    sums.y += dy * w;
    sums.magnitude += w;
  }
  return true;
}

int FindOrientationAndCentre(const Planes& planes, const nxr::GridRegion& roi, float tau,
                             const std::vector<float>& blockMaxima,
                             std::vector<BinSums>& binSums, Location& location) {
  const BarCode1DStructure& tool = planes.tool;
  const int bins = tool.calculation.orientationBins;
  const float binWidth = static_cast<float>(std::numbers::pi) / static_cast<float>(bins);
  const int op = tool.preparedOperator;
  const bool sobel = nxr::IsSobelOperator(op);
  std::vector<float> histogram;
  try {
    histogram.assign(static_cast<std::size_t>(bins), 0.0f);
    // A raw bin of `bins` (a direction of pi rounded up) counts in bin 0's
    // histogram but is never the dominant one: its sums go to a row of
    // their own.
    binSums.assign(static_cast<std::size_t>(bins) + 1, BinSums{});
    OrientationPass pass{planes, op, bins, sobel, binWidth, tau, histogram.data(), binSums.data(), {}};
    const RoiBlocks blocks = BlocksOf(roi);
    const float* blockMaximum = blockMaxima.data();
    for (int y = roi.bottom; y <= roi.top; ++y) {
      if (sobel) PrefetchRowAbove(tool.grey.data(), planes, roi, blocks, blockMaximum, y, tau);
      // The row's magnitudes from its first block with an edge pixel to its
      // last, made at once.
      int firstEdgeBlock = blocks.last + 1, lastEdgeBlock = blocks.first - 1;
      for (int b = blocks.first; b <= blocks.last; ++b)
        if (blockMaximum[b - blocks.first] > tau) firstEdgeBlock = std::min(firstEdgeBlock, b), lastEdgeBlock = b;
      if (firstEdgeBlock <= lastEdgeBlock)
        planes.MakeMagnitudes(blocks.FirstColumn(roi, firstEdgeBlock), blocks.LastColumn(roi, lastEdgeBlock), y, y);
      for (int b = blocks.first; b <= blocks.last; ++b) {
        if (!(*blockMaximum++ > tau)) continue;  // no edge pixel in the block
        if (!AddBlockEdges(pass, blocks.FirstColumn(roi, b), blocks.LastColumn(roi, b), y))
          return NXR_1DBARCODE_BAD_DIRECTION;
      }
    }
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  const int dominant =
      static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  location.theta = static_cast<float>(dominant) * binWidth;
  // The dominant bin's sums took its edge pixels in row and column order,
  // the order of the weighted mean's definition.
  const BinSums& centre = binSums[static_cast<std::size_t>(dominant)];
  if (!(centre.magnitude > 1e-10)) return NXR_1DBARCODE_NO_DOMINANT_EDGE;
  location.cx = static_cast<float>(centre.x / centre.magnitude);
  location.cy = static_cast<float>(centre.y / centre.magnitude);
  return NXR_OK;
}

// Walks from the centre across the bars (sign +1 forward, -1 backward) and
// returns the extent; largestGap carries over between the two walks. A gap
// runs from the last step of one edge run to the first of the next: the
// narrow elements of a small module merge into long runs, and a gap counted
// from a run's start would take such a run for a quiet zone.
float WalkAcross(const Planes& planes, const SearchRegion& region, const Location& l, float c,
                 float s, int sign, float tau, int& largestGap) {
  const BarCode1DCalculationParams& p = planes.tool.calculation;
  bool inRun = false, gapPhase = false;
  int lastEdge = 0, runCount = 0;  // the centre stands for the edge before the first run
  for (int t = 1;; ++t) {
    const float ft = static_cast<float>(t * sign);
    const float x = l.cx - ft * c, y = l.cy + ft * s;
    if (!region.Contains(x, y)) return static_cast<float>(gapPhase ? t : t - 1);
    const bool edge = HasEdgeInNeighbourhood(planes, static_cast<int>(x), static_cast<int>(y), tau);
    if (edge && !inRun) {
      largestGap = std::max(largestGap, t - lastEdge);
      ++runCount;
    }
    if (edge)
      lastEdge = t;
    else if (gapPhase &&
             t - lastEdge > static_cast<int>(static_cast<float>(largestGap) * p.quietZoneFactor))
      return static_cast<float>(t);
    inRun = edge;
    if (runCount >= p.minimumEdgeRuns) gapPhase = true;  // from the next step on
  }
}

// Shifts the width segment along the bars (sign -1 backward, +1 forward)
// until its edge sum falls below the reference or it leaves the region.
float WalkAlong(const Planes& planes, const SearchRegion& region, const Location& l, float c,
                float s, int sign, float tau, float reference) {
  const float bx = l.cx + l.widthBackward * c, by = l.cy - l.widthBackward * s;
  const float fx = l.cx - l.widthForward * c, fy = l.cy + l.widthForward * s;
  for (int k = 1;; ++k) {
    const float kx = static_cast<float>(sign * k) * s, ky = static_cast<float>(sign * k) * c;
    const bool stop = !region.Contains(bx + kx, by + ky) && !region.Contains(fx + kx, fy + ky) &&
                      !region.Contains(l.cx + kx, l.cy + ky);
    if (stop || EdgeSumBelow(planes.tool, planes.width, planes.height, static_cast<int>(bx + kx),
                             static_cast<int>(by + ky), static_cast<int>(fx + kx),
                             static_cast<int>(fy + ky), tau, reference))
      return static_cast<float>(k);
  }
}

void FindExtents(const Planes& planes, const nxr::GridRegion& roi, float tau,
                 Location& l) {
  const SearchRegion region{roi.left + 1, roi.top - 1, roi.right - 1, roi.bottom + 1};
  const float d = l.theta + static_cast<float>(std::numbers::pi) / 2.0f;
  const float c = std::cos(d), s = std::sin(d);
  int largestGap = 1;
  l.widthForward = WalkAcross(planes, region, l, c, s, +1, tau, largestGap);
  l.widthBackward = WalkAcross(planes, region, l, c, s, -1, tau, largestGap);
  const float reference =
      SumEdgeMagnitudeAlongSegment(
          planes, static_cast<int>(l.cx + l.widthBackward * c),
          static_cast<int>(l.cy - l.widthBackward * s), static_cast<int>(l.cx - l.widthForward * c),
          static_cast<int>(l.cy + l.widthForward * s), tau) *
      planes.tool.calculation.heightFraction;
  l.heightBackward = WalkAlong(planes, region, l, c, s, -1, tau, reference);
  l.heightForward = WalkAlong(planes, region, l, c, s, +1, tau, reference);
  l.located = 1;
}

void DrawLocation(const Location& l, ImageBuffer* destination) {
  const float d = l.theta + static_cast<float>(std::numbers::pi) / 2.0f;
  const float c = std::cos(d), s = std::sin(d);
  DrawRotatedCrossMarker(destination,
                         NXR_POINT_2Di{static_cast<int>(l.cx), static_cast<int>(l.cy)}, d);
  auto corner = [&](float w, float h) {
    return NXR_POINT_2Di{draw::Trunc(l.cx + w * c + h * s), draw::Trunc(l.cy - w * s + h * c)};
  };
  const NXR_POINT_2Di q1 = corner(l.widthBackward, l.heightForward);
  const NXR_POINT_2Di q2 = corner(-l.widthForward, l.heightForward);
  const NXR_POINT_2Di q3 = corner(l.widthBackward, -l.heightBackward);
  const NXR_POINT_2Di q4 = corner(-l.widthForward, -l.heightBackward);
  draw::Canvas canvas(destination);
  auto line = [&](NXR_POINT_2Di a, NXR_POINT_2Di b) {
    DrawLineSegment(canvas.dc(), a.x, draw::DeviceRow(destination, a.y), b.x,
                    draw::DeviceRow(destination, b.y), true);
  };
  line(q1, q2);
  line(q3, q4);
  line(q1, q3);
  line(q4, q2);
}

}  // namespace

namespace {

// Whether row y of a width x height plane lies in the gradient's interior,
// where the operator writes columns 1 .. width - 2; every other sample of
// the plane is 0.
bool InteriorRow(int width, int height, int y) { return width >= 3 && y >= 1 && y <= height - 2; }

constexpr int kMinRowsPerBand = 16;

}  // namespace

void MakeGreyPlaneAndBlockBounds(BarCode1DStructure& tool, const ImageBuffer& image, int op) {
  const int width = image.width, height = image.height;
  const int blocks = nxr::GradientBlocksPerRow(width);
  const float slack = nxr::SobelQuantisedSlack(op);
  constexpr float kStep = 1.0f / static_cast<float>(nxr::kQuantisedGreyScale);
  nxr::ForEachRowBand(height, kMinRowsPerBand, [&](int first, int end) {
    // The quantised rows in a ring of three, row y at y % 3; the rows just
    // below and above the band are made too. Each grey row is made in the
    // cache and streamed to the plane, which location reads back only
    // around the symbol.
    std::vector<std::int16_t> quantised(static_cast<std::size_t>(3) * width);
    std::vector<float> grey(static_cast<std::size_t>(width));
    std::vector<std::uint16_t> maxima(static_cast<std::size_t>(blocks));
    nxr::StreamedRows streamed;
    const auto ring = [&](int y) { return quantised.data() + static_cast<std::ptrdiff_t>(y % 3) * width; };
    for (int y = first; y < end; ++y)
      if (!InteriorRow(width, height, y))
        std::fill_n(tool.magnitudeBlockBounds.data() + static_cast<std::size_t>(y) * blocks, blocks, 0.0f);
    for (int y = std::max(first - 1, 0); y <= std::min(end, height - 1); ++y) {
      if (y >= first && y < end)
        nxr::ConvertRowToGrayscale(image, tool.grayscaleVariable, y, grey.data(),
                                   tool.grey.data() + static_cast<std::ptrdiff_t>(y) * width, streamed);
      else
        nxr::ConvertRowToGrayscale(image, tool.grayscaleVariable, y, grey.data());
      nxr::QuantiseGreyRow(grey.data(), width, ring(y));
      const int row = y - 1;
      if (row < first || row >= end || !InteriorRow(width, height, row)) continue;
      nxr::SobelQuantisedBlockMaxima(op, ring(row - 1), ring(row), ring(row + 1), width, maxima.data());
      float* bounds = tool.magnitudeBlockBounds.data() + static_cast<std::size_t>(row) * blocks;
      // Exact: a multiple of 1/32 below 2048 plus a multiple of 1/64.
      for (int b = 0; b < blocks; ++b) bounds[b] = static_cast<float>(maxima[b]) * kStep + slack;
    }
  });
  tool.magnitudeBlockSpread = 2.0f * slack;
}

void MakeMagnitudeBlocks(BarCode1DStructure& tool, int width, int height, int left, int right, int bottom,
                         int top) {
  left = std::max(left, 0), right = std::min(right, width - 1);
  bottom = std::max(bottom, 0), top = std::min(top, height - 1);
  if (tool.magnitudeBlockPending.empty() || left > right) return;
  const int firstBlock = left / nxr::kGradientBlockColumns, lastBlock = right / nxr::kGradientBlockColumns;
  // Made once something is pending: the walks ask again and again for
  // samples made long before.
  std::optional<nxr::GradientMagnitudeRows> rows;
  for (int b = firstBlock; b <= lastBlock; ++b) {
    // A block's flags lie down its column of blocks, so that the rows a
    // segment across a turned symbol spans are one run of bytes to search.
    std::uint8_t* column = tool.magnitudeBlockPending.data() + static_cast<std::size_t>(b) * height;
    const int first = b * nxr::kGradientBlockColumns;
    const int last = std::min(first + nxr::kGradientBlockColumns - 1, width - 1);
    for (int y = bottom; y <= top; ++y) {
      const void* next = std::memchr(column + y, 1, static_cast<std::size_t>(top - y + 1));
      if (next == nullptr) break;
      y = static_cast<int>(static_cast<const std::uint8_t*>(next) - column);
      if (!rows) rows.emplace().Prepare(tool.preparedOperator);  // a Sobel operator: nothing to fail
      // The pending blocks of this row that follow this one, made with it.
      column[y] = 0;
      int runLast = last;
      for (int c = b + 1; c <= lastBlock; ++c) {
        std::uint8_t& flag = tool.magnitudeBlockPending[static_cast<std::size_t>(c) * height + y];
        if (flag == 0) break;
        flag = 0;
        runLast = std::min(runLast + nxr::kGradientBlockColumns, width - 1);
      }
      float* out = tool.magnitude.data() + static_cast<std::ptrdiff_t>(y) * width;
      if (InteriorRow(width, height, y)) {
        const float* mid = tool.grey.data() + static_cast<std::ptrdiff_t>(y) * width;
        if (first == 0) out[0] = 0.0f;
        if (runLast == width - 1) out[width - 1] = 0.0f;
        const int from = std::max(first, 1), to = std::min(runLast, width - 2);
        if (from <= to) rows->Row(mid - width, mid, mid + width, out, from, to);
      } else {
        std::fill(out + first, out + runLast + 1, 0.0f);
      }
    }
  }
}

int MakePendingGradient(BarCode1DStructure& tool, ImageBuffer* image) {
  if (!tool.gradientPending) return NXR_OK;
  const int op = tool.preparedOperator;
  const int width = image->width, height = image->height;
  if (nxr::IsSobelOperator(op)) {
    // The Sobel operators: location reads the magnitude only around the
    // symbol, so the preparation bounded each block's maximum alone, and a
    // block's magnitudes are made when location first reads them. Their
    // directions cost an arctangent per pixel, and location wants only the
    // strong edges'.
    const int status = nxr::CheckImage(image);
    if (status == NXR_OK)
      tool.magnitudeBlockPending.assign(static_cast<std::size_t>(height) * nxr::GradientBlocksPerRow(width), 1);
    tool.gradientPending = false;
    return op == 0 ? status : NXR_OK;
  }
  tool.magnitudeBlockPending.clear();
  const nxr::GradientPlanes planes{tool.magnitude.data(), tool.direction.data(), nullptr, nullptr, 1, 0,
                                   tool.magnitudeBlockBounds.data()};
  const ROI whole{0, height - 1, width - 1, 0};
  const int status = nxr::ComputeGradient(op, image, whole, planes, tool.grey.data(), 1);
  tool.magnitudeBlockSpread = 0.0f;  // the maxima themselves
  tool.gradientPending = false;
  return status;
}

namespace {

// atan(r) for r in [0, 1] within 1e-5 radians: Hastings' odd polynomial of
// the ninth degree.
inline float ArctanOfUnit(float r) {
  const float r2 = r * r;
  return r * (0.9998660f + r2 * (-0.3302995f + r2 * (0.1801410f + r2 * (-0.0851330f + r2 * 0.0208351f))));
}

// How far (radians) the polynomial's direction must lie from a bin's edge
// for the bin to be the arctangent's: twenty times the polynomial's error;
// the float arithmetic on either side adds less than 3e-6.
constexpr float kBinEdgeMargin = 2e-4f;

// One loop per operator: g++ vectorises none with the operator tested
// inside it.
template <int op>
[[gnu::always_inline]] inline void GuessBins(const float* down, const float* mid, const float* up, int first,
                                             int last, float binWidth, int* out) {
  const float binsPerRadian = 1.0f / binWidth;
  for (int j = first; j <= last; ++j) {
    float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
    float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
               (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
    if constexpr (op == 2) gy = 0.0f;
    if constexpr (op == 3) gx = 0.0f;
    // The direction wrapped into [0, pi) is the first quadrant's angle of
    // (|gy|, |gx|) when the components share their sign, else its
    // supplement; a component of zero takes the exact path.
    const float ax = std::fabs(gy), ay = std::fabs(gx);
    const float lo = std::min(ax, ay), hi = std::max(ax, ay);
    float a = ArctanOfUnit(lo / std::max(hi, 1e-30f));
    a = ay > ax ? kHalfPi - a : a;
    a = (gx < 0.0f) != (gy < 0.0f) ? kPi - a : a;
    // A product instead of the quotient may put k one bin off only where
    // the direction lies within units in the last place of a bin's edge,
    // and there below or above fails the margin: the guesses are the same.
    const int k = static_cast<int>(a * binsPerRadian);
    const float below = a - static_cast<float>(k) * binWidth;
    const float above = static_cast<float>(k + 1) * binWidth - a;
    // All four tests made, not short-circuited: a comparison skipped on one
    // path is control flow that keeps g++ from vectorising the loop.
    const bool decided = (gx != 0.0f) & (gy != 0.0f) & (below > kBinEdgeMargin) & (above > kBinEdgeMargin);
    out[j - first] = decided ? k : -1;
  }
}

NXR_VECTOR_KERNEL(void, GuessBinsRow, (const float* down, const float* mid, const float* up, int first, int last,
                  int op, float binWidth, int* out),
                  (down, mid, up, first, last, op, binWidth, out)) {
  if (op == 2) return GuessBins<2>(down, mid, up, first, last, binWidth, out);
  if (op == 3) return GuessBins<3>(down, mid, up, first, last, binWidth, out);
  GuessBins<0>(down, mid, up, first, last, binWidth, out);
}

}  // namespace

void GuessSobelDirectionBinsPlain(const float* down, const float* mid, const float* up, int first, int last,
                                  int op, float binWidth, int* out) {
  if (op == 2) return GuessBins<2>(down, mid, up, first, last, binWidth, out);
  if (op == 3) return GuessBins<3>(down, mid, up, first, last, binWidth, out);
  GuessBins<0>(down, mid, up, first, last, binWidth, out);
}

// GuessBins eight columns at a time in AVX2, where g++ leaves the loop
// scalar (it will not if-convert the minimum, maximum and division there):
// every lane takes GuessBins' operations in its order (a fused multiply-add
// only where its product is exact, in SobelTapSumAvx2), so the same bits. With one
// component zero (the horizontal and vertical operators) nothing is
// decided.
[[gnu::target("avx2,fma")]]
void GuessSobelDirectionBinsAvx2(const float* down, const float* mid, const float* up, int first, int last,
                                 int op, float binWidth, int* out) {
  if (op == 2 || op == 3) {
    std::fill(out, out + (last - first + 1), -1);
    return;
  }
  const float binsPerRadian = 1.0f / binWidth;
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 tiny = _mm256_set1_ps(1e-30f), zero = _mm256_setzero_ps();
  const __m256 c0 = _mm256_set1_ps(0.9998660f), c1 = _mm256_set1_ps(-0.3302995f),
               c2 = _mm256_set1_ps(0.1801410f), c3 = _mm256_set1_ps(-0.0851330f),
               c4 = _mm256_set1_ps(0.0208351f);
  const __m256 halfPi = _mm256_set1_ps(kHalfPi), pi = _mm256_set1_ps(kPi);
  const __m256 perRadian = _mm256_set1_ps(binsPerRadian), width = _mm256_set1_ps(binWidth);
  const __m256 margin = _mm256_set1_ps(kBinEdgeMargin);
  const __m256i one = _mm256_set1_epi32(1), undecided = _mm256_set1_epi32(-1);
  int j = first;
  for (; j + 7 <= last; j += 8) {
    const __m256 gy = SobelGyAvx2(down, up, j);
    const __m256 gx = SobelGxAvx2(down, mid, up, j);
    const __m256 ax = _mm256_and_ps(gy, absMask), ay = _mm256_and_ps(gx, absMask);
    const __m256 lo = _mm256_min_ps(ay, ax), hi = _mm256_max_ps(ay, ax);
    const __m256 r = _mm256_div_ps(lo, _mm256_max_ps(tiny, hi));
    const __m256 r2 = _mm256_mul_ps(r, r);
    __m256 poly = _mm256_add_ps(c3, _mm256_mul_ps(r2, c4));
    poly = _mm256_add_ps(c2, _mm256_mul_ps(r2, poly));
    poly = _mm256_add_ps(c1, _mm256_mul_ps(r2, poly));
    poly = _mm256_add_ps(c0, _mm256_mul_ps(r2, poly));
    __m256 a = _mm256_mul_ps(r, poly);
    a = _mm256_blendv_ps(a, _mm256_sub_ps(halfPi, a), _mm256_cmp_ps(ay, ax, _CMP_GT_OQ));
    const __m256 signsDiffer =
        _mm256_xor_ps(_mm256_cmp_ps(gx, zero, _CMP_LT_OQ), _mm256_cmp_ps(gy, zero, _CMP_LT_OQ));
    a = _mm256_blendv_ps(a, _mm256_sub_ps(pi, a), signsDiffer);
    const __m256i k = _mm256_cvttps_epi32(_mm256_mul_ps(a, perRadian));
    const __m256 below = _mm256_sub_ps(a, _mm256_mul_ps(_mm256_cvtepi32_ps(k), width));
    const __m256 above = _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(k, one)), width), a);
    const __m256 decided = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(gx, zero, _CMP_NEQ_OQ), _mm256_cmp_ps(gy, zero, _CMP_NEQ_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(below, margin, _CMP_GT_OQ), _mm256_cmp_ps(above, margin, _CMP_GT_OQ)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (j - first)),
                        _mm256_blendv_epi8(undecided, k, _mm256_castps_si256(decided)));
  }
  if (j <= last) GuessBins<0>(down, mid, up, j, last, binWidth, out + (j - first));
}

float SobelDirection(const BarCode1DStructure& tool, int width, int x, int y) {
  return DirectionOf(SobelAt(tool, width, x, y));
}

void GuessSobelDirectionBins(const float* down, const float* mid, const float* up, int first,
                             int last, int op, float binWidth, int* out) {
  // Processors with AVX-512 take the widest clone, which g++ vectorises.
  if (CpuHasAvx2Fma() && !CpuHasAvx512F())
    return GuessSobelDirectionBinsAvx2(down, mid, up, first, last, op, binWidth, out);
  GuessBinsRow(down, mid, up, first, last, op, binWidth, out);
}

}  // namespace nxr::barcode1d

using nxr::barcode1d::BarCode1DStructure;

int NXR_1DBarCodeLocateBarcode(ImageBuffer* image) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = nxr::barcode1d::FindTool(image, &tool)) return status;
  nxr::barcode1d::Location& location = tool->location;
  location = nxr::barcode1d::Location{};
  if (const int status = nxr::barcode1d::MakePendingGradient(*tool, image)) return status;
  const nxr::GridRegion roi =
      nxr::EffectiveRoi(tool->roi, image->width, image->height);
  const nxr::barcode1d::Planes planes{*tool, image->width, image->height};
  const float largest = nxr::barcode1d::FindBlockMaxima(planes, roi, tool->roiBlockMaxima);
  if (largest == 0.0f) return NXR_1DBARCODE_NO_EDGE;
  const float tau = largest * tool->calculation.minimumEdgeMagnitude;
  if (const int status = nxr::barcode1d::FindOrientationAndCentre(
          planes, roi, tau, tool->roiBlockMaxima, tool->binSums, location)) {
    if (status != NXR_1DBARCODE_NO_DOMINANT_EDGE) location = nxr::barcode1d::Location{};
    return status;
  }
  nxr::barcode1d::FindExtents(planes, roi, tau, location);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDrawBarcodeLocation(ImageBuffer* image) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = nxr::barcode1d::FindTool(image, &tool)) return status;
  nxr::barcode1d::DrawLocation(tool->location, image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDrawBarcodeLocationIndirect(ImageBuffer* source, ImageBuffer* destination,
                                             int copyFlag) try {
  if (const int check = nxr::CheckImages({source, destination})) return check;
  BarCode1DStructure* tool = nullptr;
  if (const int status = nxr::barcode1d::FindTool(source, &tool)) return status;
  if (const int status = nxr::CheckSameSize(source, destination)) return status;
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  nxr::barcode1d::DrawLocation(tool->location, destination);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
