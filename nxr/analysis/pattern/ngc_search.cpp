// The NGC search: teaching a pattern, converting the search image, scoring
// every placement of the pattern in the region of interest, the matches
// with their sub-pixel positions, and the match getters and outlines.
//
// A row of placements (fixed row offset j) is scored in blocks of adjacent
// placements whose running sums stay in vector registers: for each sampled
// pattern pixel the block's image segment is loaded once and the pattern
// value is broadcast over it. Each placement is one lane and still sums its
// samples one by one in the pattern's order (rows from the bottom, columns
// from the left), so its score has the bits of a placement-by-placement loop.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "nxr/analysis/pattern/ngc_fourier.h"
#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"

// The wide vectors below live in always-inlined helpers and never cross a
// call, so the note that their passing differs between instruction sets
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nxr::pattern {
namespace {

// Placements side by side, one per lane of a vector register: four in the
// baseline version of the search, eight in the AVX2 one. Every operation on
// them is the float operation per lane.
typedef float Lanes4 __attribute__((vector_size(16)));
typedef float Lanes8 __attribute__((vector_size(32)));

// What the blocks of one row of placements read: the pattern's size and
// decimation, the value each sample is multiplied by (width x height, rows
// from the bottom), and the plane from the bottom-left pixel of placement 0,
// its rows stride apart.
struct RowView {
  int width, height, decimation;
  const float* weights;
  const float* image;
  std::ptrdiff_t stride;
};

// Runs kernel.Run<T, V>(i) on blocks of placements i .. i + V * lanes(T) - 1
// that cover 0 .. nx - 1: blocks of V vectors while they fit, then of one
// vector, then single placements. The last block of a width is moved back to
// end at nx; the placements it repeats are computed again, alone in their
// lanes, and come out the same.
template <typename T, int V, typename Kernel>
[[gnu::always_inline]] inline void CoverRow(int nx, const Kernel& kernel) {
  constexpr int L = sizeof(T) / sizeof(float);
  int i = 0;
  if (nx >= V * L) {
    for (; i + V * L <= nx; i += V * L) kernel.template Run<T, V>(i);
    if (i < nx) kernel.template Run<T, V>(nx - V * L);
  } else if (nx >= L) {
    for (; i + L <= nx; i += L) kernel.template Run<T, 1>(i);
    if (i < nx) kernel.template Run<T, 1>(nx - L);
  } else {
    for (; i < nx; ++i) kernel.template Run<float, 1>(i);
  }
}

// The direct kind: sum of pattern x image and sum of image squared. Squaring
// again is cheaper than loading the squares from a plane of their own.
struct DirectScores {
  RowView row;
  float patternSquares;
  float* out;

  template <typename T, int V>
  [[gnu::always_inline]] void Run(int i) const {
    constexpr int L = sizeof(T) / sizeof(float);
    const int d = row.decimation;
    T pi[V] = {}, ii[V] = {};
    for (int r = 0; r < row.height; r += d) {
      const float* image = row.image + r * row.stride + i;
      const float* pattern = row.weights + static_cast<std::ptrdiff_t>(r) * row.width;
      for (int c = 0; c < row.width; c += d) {
        const float v = pattern[c];
        for (int k = 0; k < V; ++k) {
          T s;
          std::memcpy(&s, image + c + k * L, sizeof s);
          pi[k] += v * s;
          ii[k] += s * s;
        }
      }
    }
    float pis[V * L], iis[V * L];
    std::memcpy(pis, pi, sizeof pis);
    std::memcpy(iis, ii, sizeof iis);
    for (int k = 0; k < V * L; ++k) {
      const float norm = std::sqrt(patternSquares * iis[k]);
      out[i + k] = norm < 1e-10f ? 0.0f : std::fabs(pis[k]) / norm;
    }
  }
};

// The average-normalised kind: each placement's mean first, then the sums
// of the products and squares of the deviations from the pattern's mean (the
// weights) and from the placement's mean.
template <typename T, int V>
[[gnu::always_inline]] inline void StoreMeans(const T (&sum)[V], int samples, float* mean) {
  constexpr int L = sizeof(T) / sizeof(float);
  float sums[V * L];
  std::memcpy(sums, sum, sizeof sums);
  const float n = static_cast<float>(samples);
  for (int k = 0; k < V * L; ++k) mean[k] = samples > 0 ? sums[k] / n : 0.0f;
}

struct PlacementMeans {
  RowView row;
  int samples;
  float* mean;

  template <typename T, int V>
  [[gnu::always_inline]] void Run(int i) const {
    constexpr int L = sizeof(T) / sizeof(float);
    const int d = row.decimation;
    T sum[V] = {};
    for (int r = 0; r < row.height; r += d) {
      const float* image = row.image + r * row.stride + i;
      for (int c = 0; c < row.width; c += d) {
        for (int k = 0; k < V; ++k) {
          T s;
          std::memcpy(&s, image + c + k * L, sizeof s);
          sum[k] += s;
        }
      }
    }
    StoreMeans(sum, samples, mean + i);
  }
};

// The means take only additions and the scores mostly multiplications, so a
// block that scores row j also sums the means of row j + 1 (one plane row
// up) when there is one: together they keep more arithmetic units busy.
template <bool kNextMeans>
struct AverageScores {
  RowView row;
  const float* mean;
  float patternSpread;
  float* out;
  int samples;
  float* nextMean;

  template <typename T, int V>
  [[gnu::always_inline]] void Run(int i) const {
    constexpr int L = sizeof(T) / sizeof(float);
    const int d = row.decimation;
    T m[V], pi[V] = {}, ii[V] = {}, next[V] = {};
    std::memcpy(m, mean + i, sizeof m);
    for (int r = 0; r < row.height; r += d) {
      const float* image = row.image + r * row.stride + i;
      const float* above = image + row.stride;
      const float* deviation = row.weights + static_cast<std::ptrdiff_t>(r) * row.width;
      for (int c = 0; c < row.width; c += d) {
        const float a = deviation[c];
        for (int k = 0; k < V; ++k) {
          T s;
          std::memcpy(&s, image + c + k * L, sizeof s);
          const T b = s - m[k];
          pi[k] += a * b;
          ii[k] += b * b;
          if constexpr (kNextMeans) {
            T t;
            std::memcpy(&t, above + c + k * L, sizeof t);
            next[k] += t;
          }
        }
      }
    }
    float pis[V * L], iis[V * L];
    std::memcpy(pis, pi, sizeof pis);
    std::memcpy(iis, ii, sizeof iis);
    for (int k = 0; k < V * L; ++k) {
      const float norm = std::sqrt(iis[k]) * patternSpread;
      out[i + k] = norm < 1e-10f ? 0.0f : std::fabs(pis[k]) / norm;
    }
    if constexpr (kNextMeans) StoreMeans(next, samples, nextMean + i);
  }
};

// What scoring every placement reads and writes. The plane starts at the
// region's bottom-left pixel; means are two rows of placement means (average
// kind only), scores nx x ny.
struct Search {
  int width, height, decimation;
  const float* weights;
  const float* plane;
  std::ptrdiff_t stride;
  int nx, ny;
  bool direct;
  int samples;
  float patternSquares, patternSpread;
  float* means[2];
  float* scores;

  RowView Row(int j) const {
    return {width, height, decimation, weights, plane + j * stride, stride};
  }
};

// Scores of every placement, row by row (false when the abort flag is raised
// between rows). Blocks of four vectors keep the two sums of the direct kind
// in eight registers; for the average kind, blocks of three keep their means
// and three sums in twelve, and the first row's means are summed alone, eight
// vectors at a time, to hide the latency of the additions.
template <typename T>
[[gnu::always_inline]] inline bool ScoreWith(const Search& s) {
  if (!s.direct) CoverRow<T, 8>(s.nx, PlacementMeans{s.Row(0), s.samples, s.means[0]});
  for (int j = 0; j < s.ny; ++j) {
    if (TerminateRequested()) return false;
    float* out = s.scores + static_cast<std::ptrdiff_t>(j) * s.nx;
    float* const next = j + 1 < s.ny ? s.means[(j + 1) % 2] : nullptr;
    if (s.direct)
      CoverRow<T, 4>(s.nx, DirectScores{s.Row(j), s.patternSquares, out});
    else if (next)
      CoverRow<T, 3>(s.nx, AverageScores<true>{s.Row(j), s.means[j % 2], s.patternSpread, out,
                                               s.samples, next});
    else
      CoverRow<T, 3>(s.nx, AverageScores<false>{s.Row(j), s.means[j % 2], s.patternSpread, out,
                                                s.samples, nullptr});
  }
  return true;
}

// The same blocks in the registers of each instruction set. AVX2 brings no
// fused multiply-add, so every product and sum is rounded as in the
// baseline version and the two give the same scores.
[[gnu::target("avx2")]] bool ScorePlacementsAvx2(const Search& s) { return ScoreWith<Lanes8>(s); }
bool ScorePlacementsBaseline(const Search& s) { return ScoreWith<Lanes4>(s); }
bool ScorePlacements(const Search& s) {
  return nxr::CpuHasAvx2() ? ScorePlacementsAvx2(s) : ScorePlacementsBaseline(s);
}

// The list of matches is gathered in blocks of kListBlock columns, column
// offset slowest: a block's matches are its first column's from the bottom
// row up, then its second column's, and so on. Scores are stored row by
// row, so a block's marks are made a group of blocks at a time, row after
// row (a walk down one block's column of rows would take a fresh cache line
// and page per row).
constexpr int kListBlock = 16;
constexpr int kGroupBlocks = 16;

// Which of the columns [i0, i0 + width) of a row score at or above the
// threshold (bit k for column i0 + k).
[[gnu::always_inline]] inline std::uint16_t RowMarks(const float* row, int width, float threshold) {
  // Most rows of a block hold no match where the threshold is high: a test
  // that vectorises first.
  int passing = 0;
  for (int k = 0; k < width; ++k) passing |= row[k] >= threshold;
  std::uint16_t bits = 0;
  if (passing)
    for (int k = 0; k < width; ++k) bits |= static_cast<std::uint16_t>((row[k] >= threshold) << k);
  return bits;
}

// Marks the blocks [first, end) row by row (marks holds ny entries per
// block) and answers each block's count in count[block]; false when the
// abort flag is raised.
bool MarkBlocks(const NGCStructure& ngc, int nx, int ny, int first, int end,
                std::uint16_t* marks, std::int64_t* count) {
  const float* score = ngc.scores.data();
  const float threshold = ngc.matchThreshold;
  for (int g0 = first; g0 < end; g0 += kGroupBlocks) {
    if (nxr::TerminateRequested()) return false;
    const int g1 = std::min(g0 + kGroupBlocks, end);
    for (int block = g0; block < g1; ++block) count[block] = 0;
    for (int j = 0; j < ny; ++j) {
      const float* row = score + static_cast<std::size_t>(j) * nx;
      for (int block = g0; block < g1; ++block) {
        const int i0 = block * kListBlock;
        const std::uint16_t bits = RowMarks(row + i0, std::min(kListBlock, nx - i0), threshold);
        marks[static_cast<std::size_t>(block) * ny + j] = bits;
        count[block] += std::popcount(bits);
      }
    }
  }
  return true;
}

// Sixteen rows of one column, one per lane: one AVX-512 register, two AVX2
// or four SSE ones in the clones. Every operation is per lane.
constexpr int kListLanes = 16;
typedef float ColumnLanes __attribute__((vector_size(4 * kListLanes)));
typedef int ColumnMask __attribute__((vector_size(4 * kListLanes)));

// Offset of the peak of the parabola through (-1, a), (0, b), (1, c), as the
// library's three-point interpolation gives it: 0 unless b is the greatest,
// half-way toward an equal neighbour, 0 for a flat fit or beyond one pixel.
// Every lane without branches: each case is worked out and chosen after the
// fact, the first case last. A curvature too small to divide by is replaced
// by 1, whose quotient is never chosen.
template <typename V>
[[gnu::always_inline]] inline V PeakOffsets(V a, V b, V c) {
  const V zero = {}, half = zero + 0.5f;
  const V curvature = (a + c) * 0.5f - b;
  ColumnMask magnitude;
  std::memcpy(&magnitude, &curvature, sizeof magnitude);
  magnitude &= 0x7fffffff;
  V size;
  std::memcpy(&size, &magnitude, sizeof size);
  const ColumnMask flat = size < 1e-10f;
  const V offset = -((c - a) * 0.5f) / (flat ? zero + 1.0f : 2.0f * curvature);
  V r = (offset < -1.0f || offset > 1.0f) ? zero : offset;
  r = flat ? zero : r;
  r = b == c ? half : r;
  r = a == b ? -half : r;
  r = (a == b && b == c) ? zero : r;
  return (a > b || c > b) ? zero : r;
}

// One column of a block copied out with its neighbours: the scores of
// columns i - 1, i and i + 1, each from row -1 to row ny + kListLanes (rows
// outside the region are padding, never listed), so that sixteen rows of
// offsets up and across come from contiguous loads.
struct ColumnView {
  const float *left, *mid, *right;  // row j at [j + 1]
  bool across;                      // the column has a neighbour on both sides
  int x;                            // its column in the image
  int bottom;                       // the region's bottom row
  int ny;
  const std::uint16_t* marks;  // the block's, ny entries
  int bit;                     // the column's bit in them
};

template <typename V>
[[gnu::always_inline]] inline NgcMatch* ListColumnWith(const ColumnView& v, NgcMatch* out) {
  ColumnMask lane;
  for (int t = 0; t < kListLanes; ++t) lane[t] = t;
  const V zero = {};
  float x[kListLanes], y[kListLanes], score[kListLanes];
  for (int j0 = 0; j0 < v.ny; j0 += kListLanes) {
    const int rows = std::min(kListLanes, v.ny - j0);
    std::uint32_t bits = 0;
    for (int t = 0; t < rows; ++t) bits |= static_cast<std::uint32_t>(v.marks[j0 + t] >> v.bit & 1) << t;
    if (!bits) continue;
    const V s = LoadLanes<V>(v.mid + j0 + 1);
    const V dx = v.across ? PeakOffsets(LoadLanes<V>(v.left + j0 + 1), s, LoadLanes<V>(v.right + j0 + 1)) : zero;
    const ColumnMask j = j0 + lane;
    const V up = PeakOffsets(LoadLanes<V>(v.mid + j0), s, LoadLanes<V>(v.mid + j0 + 2));
    const V dy = (j > 0 && j < v.ny - 1) ? up : zero;
    const V px = static_cast<float>(v.x) + dx;
    const V py = __builtin_convertvector(v.bottom + j, V) + dy;
    StoreLanes(x, px);
    StoreLanes(y, py);
    StoreLanes(score, s);
    for (int t = 0; t < rows; ++t)
      if (bits >> t & 1) *out++ = NgcMatch{x[t], y[t], score[t]};
  }
  return out;
}

// Writes the marked placements of one column from out on, with their
// sub-pixel positions; answers the place after them.
NXR_VECTOR_KERNEL(NgcMatch*, ListColumn, (const ColumnView& v, NgcMatch* out),
                  (v, out)) {
  return ListColumnWith<ColumnLanes>(v, out);
}

// Floats per column of a strip: rows -1 .. ny and a vector's padding.
std::size_t StripPitch(int ny) { return static_cast<std::size_t>(ny) + 2 + kListLanes; }

// Writes the marked placements of the blocks [first, end), whose matches
// start at list + start[first], with their sub-pixel positions: in list
// order, one column after another, so the list is written front to back.
// Each block's columns and their neighbours are first copied out of the
// rows into strip (kListBlock + 2 columns of StripPitch(ny) floats, the
// padding zero).
void ListBlocks(const NGCStructure& ngc, const nxr::GridRegion& region, int nx, int ny, int first,
                int end, const std::uint16_t* marks, const std::int64_t* start, NgcMatch* list,
                float* strip) {
  const float* score = ngc.scores.data();
  const std::size_t pitch = StripPitch(ny);
  NgcMatch* out = list + start[first];
  for (int block = first; block < end; ++block) {
    if (start[block + 1] == start[block]) continue;  // nothing at this threshold
    const int i0 = block * kListBlock, width = std::min(kListBlock, nx - i0);
    // Strip column c is image column i0 - 1 + c.
    const int c0 = i0 == 0 ? 1 : 0, c1 = std::min(kListBlock + 2, nx - i0 + 1);
    for (int j = 0; j < ny; ++j) {
      const float* row = score + static_cast<std::size_t>(j) * nx + i0;
      for (int c = c0; c < c1; ++c) strip[static_cast<std::size_t>(c) * pitch + j + 1] = row[c - 1];
    }
    for (int k = 0; k < width; ++k) {
      const int i = i0 + k;
      const float* mid = strip + static_cast<std::size_t>(k + 1) * pitch;
      const ColumnView view{mid - pitch, mid, mid + pitch, i > 0 && i < nx - 1, region.left + i,
                            region.bottom, ny, marks + static_cast<std::size_t>(block) * ny, k};
      out = ListColumn(view, out);
    }
  }
}

// Every placement scoring at or above the threshold, column offset slowest,
// in blocks of sixteen columns. The bands first mark and count each block's
// matches, then, each block's place in the list known, write them straight
// into the structure's list: a low threshold lists most placements, which
// gathered in lists of their own and copied cost as much as the scores.
int CollectMatches(NGCStructure& ngc, const nxr::GridRegion& region, int nx, int ny) {
  if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;
  const int blocks = (nx + kListBlock - 1) / kListBlock;
  const nxr::RowBands bands(blocks, 4);
  std::vector<std::uint16_t> marks;
  std::vector<std::int64_t> first;  // each block's first place in the list, then the total
  std::vector<float> strips;        // each band's, for ListBlocks
  const std::size_t strip = (kListBlock + 2) * StripPitch(ny);
  try {
    marks.resize(static_cast<std::size_t>(ny) * blocks);
    first.resize(static_cast<std::size_t>(blocks) + 1);
    strips.assign(strip * static_cast<std::size_t>(bands.count()), 0.0f);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  std::atomic<int> status{NXR_OK};
  nxr::RunRowBands(bands, [&](int, nxr::RowBand rows) {
    if (!MarkBlocks(ngc, nx, ny, rows.first, rows.end, marks.data(), first.data() + 1))
      status.store(NXR_PATTERN_ABORTED);
  });
  if (status.load() != NXR_OK) return status.load();
  for (int block = 0; block < blocks; ++block) first[static_cast<std::size_t>(block) + 1] += first[static_cast<std::size_t>(block)];
  const std::int64_t total = first[static_cast<std::size_t>(blocks)];
  if (total > static_cast<std::int64_t>(ngc.matches.size())) return NXR_OUT_OF_MEMORY;
  nxr::RunRowBands(bands, [&](int band, nxr::RowBand rows) {
    ListBlocks(ngc, region, nx, ny, rows.first, rows.end, marks.data(), first.data(), ngc.matches.data(),
               strips.data() + strip * static_cast<std::size_t>(band));
  });
  ngc.matchCount = static_cast<int>(total);
  return NXR_OK;
}

// The first match of the greatest score: the one a scan that takes a match
// only when it scores above the best so far ends on (a NaN is never above,
// so a list opening with one answers 0). Eight such scans, of every eighth
// match, run side by side instead of one long chain of comparisons; the
// greatest of their answers, the earliest of equals, is the long scan's.
int HighestScore(const NgcMatch* matches, int count) {
  if (count < 1 || std::isnan(matches[0].score)) return 0;
  constexpr int kLanes = 8;
  float best[kLanes];
  int at[kLanes];
  for (int l = 0; l < kLanes; ++l) best[l] = matches[0].score, at[l] = 0;
  int k0 = 0;
  for (; k0 + kLanes <= count; k0 += kLanes)
    for (int l = 0; l < kLanes; ++l) {
      const float v = matches[k0 + l].score;
      at[l] = v > best[l] ? k0 + l : at[l];
      best[l] = v > best[l] ? v : best[l];
    }
  for (int l = 0; k0 + l < count; ++l) {
    const float v = matches[k0 + l].score;
    at[l] = v > best[l] ? k0 + l : at[l];
    best[l] = v > best[l] ? v : best[l];
  }
  int r = 0;
  for (int l = 1; l < kLanes; ++l)
    if (best[l] > best[r] || (best[l] == best[r] && at[l] < at[r])) r = l;
  return at[r];
}

int FindMatch(ImageBuffer* image, int index, NGCStructure** ngc) {
  if (const int s = nxr::CheckStructure(image, kNgcFamily, ngc)) return s;
  if (index < 0 || index >= (*ngc)->matchCount) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

int DrawOutline(ImageBuffer* destination, const NGCStructure& ngc, int index) {
  const NgcMatch& m = ngc.matches[static_cast<std::size_t>(index)];
  const int x = draw::Trunc(m.x), y = draw::Trunc(m.y);
  return DrawRoiRectangle(destination, NXR_POINT_2Di{x, y},
                          NXR_POINT_2Di{x + ngc.pattern->width, y + ngc.pattern->height});
}

}  // namespace
}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kNgcFamily;

int NXR_PatternMatchingNGCLoadPattern(ImageBuffer* image, ImageBuffer* pattern) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!pattern || pattern->width < 1 || pattern->height < 1) return NXR_NGC_NO_PATTERN;
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  NGCPatternStructure* p = ngc->pattern;
  if (!p) return NXR_NGC_NO_PATTERN;
  std::free(p->data);
  *p = NGCPatternStructure{pattern->width, pattern->height, nullptr, 0.0f};
  const std::size_t pixels = static_cast<std::size_t>(p->width) * p->height;
  p->data = static_cast<float*>(std::calloc(pixels, sizeof(float)));
  if (!p->data) return NXR_OUT_OF_MEMORY;
  const ROI whole{0, p->height - 1, p->width - 1, 0};
  nxr::ConvertRoiToGrayscalePlane(pattern, ngc->grayscaleVar, p->data, &whole);
  if (ngc->correlationKind != 1) {
    float sum = 0.0f;
    int count = 0;
    for (int r = 0; r < p->height; r += ngc->decimation)
      for (int c = 0; c < p->width; c += ngc->decimation, ++count)
        sum += p->data[static_cast<std::size_t>(r) * p->width + c];
    p->mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCPrepareAnalysis(ImageBuffer* image) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  const nxr::GridRegion region =
      nxr::EffectiveRoi(ngc->roi, image->width, image->height);
  const ROI roi{region.left, region.top, region.right, region.bottom};
  return nxr::ConvertRoiToGrayscalePlane(image, ngc->grayscaleVar, ngc->searchPlane.data(), &roi);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCCarryOutAnalysis(ImageBuffer* image) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  const NGCPatternStructure* p = ngc->pattern;
  if (!p || !p->data) return NXR_NGC_NO_PATTERN;
  const nxr::GridRegion region =
      nxr::EffectiveRoi(ngc->roi, image->width, image->height);
  const int w = region.right - region.left + 1, h = region.top - region.bottom + 1;
  if (w < p->width) return NXR_PATTERN_ROI_TOO_NARROW;
  if (h < p->height) return NXR_PATTERN_ROI_TOO_LOW;
  if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;

  ngc->matchCount = 0;
  const int nx = w - p->width + 1, ny = h - p->height + 1;
  const int d = ngc->decimation;
  const float* plane = ngc->searchPlane.data() + region.bottom * static_cast<std::ptrdiff_t>(image->width) + region.left;
  if (nxr::pattern::PreferFourier(p->width, p->height, d, nx, ny)) {
    try {
      ngc->scores.resize(static_cast<std::size_t>(nx) * ny);
    } catch (const std::bad_alloc&) {
      return NXR_OUT_OF_MEMORY;
    }
    const nxr::pattern::FourierSearch fourier{plane, image->width, p->width, p->height, d, p->data,
                                              p->mean, ngc->correlationKind == 1, nx, ny,
                                              ngc->scores.data(), &ngc->spectrum, &ngc->fourierWork};
    if (const int s = nxr::pattern::ScoreThroughFourier(fourier)) return s;
    return nxr::pattern::CollectMatches(*ngc, region, nx, ny);
  }
  // scores[j * nx + i]: placement with its bottom-left pixel at column
  // left + i, row bottom + j.
  nxr::pattern::Search search{};
  search.width = p->width;
  search.height = p->height;
  search.decimation = d;
  search.stride = image->width;
  search.plane = plane;
  search.nx = nx;
  search.ny = ny;
  search.direct = ngc->correlationKind == 1;
  search.weights = p->data;
  // sums (average kind): the pattern's deviations from its mean, then the
  // means of two rows of placements, this one and the next.
  const std::size_t patternPixels = static_cast<std::size_t>(p->width) * p->height;
  try {
    ngc->scores.resize(static_cast<std::size_t>(nx) * ny);
    if (!search.direct) ngc->sums.resize(patternPixels + 2 * static_cast<std::size_t>(nx));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  search.scores = ngc->scores.data();
  if (!search.direct) {
    float* const deviations = ngc->sums.data();
    for (std::size_t k = 0; k < patternPixels; ++k) deviations[k] = p->data[k] - p->mean;
    search.weights = deviations;
    search.means[0] = deviations + patternPixels;
    search.means[1] = search.means[0] + nx;
  }

  // The pattern's own sums are the same for every placement.
  float patternSquares = 0.0f, patternSpread = 0.0f;
  int samples = 0;
  for (int r = 0; r < p->height; r += d)
    for (int c = 0; c < p->width; c += d, ++samples) {
      const float v = p->data[static_cast<std::size_t>(r) * p->width + c];
      patternSquares += v * v;
      patternSpread += (v - p->mean) * (v - p->mean);
    }
  search.samples = samples;
  search.patternSquares = patternSquares;
  search.patternSpread = std::sqrt(patternSpread);

  if (!nxr::pattern::ScorePlacements(search)) return NXR_PATTERN_ABORTED;
  if (nxr::TerminateRequested()) return NXR_PATTERN_ABORTED;

  return nxr::pattern::CollectMatches(*ngc, region, nx, ny);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCGetNumMatches(ImageBuffer* image, int* status) try {
  NGCStructure* ngc = nullptr;
  const int s = nxr::CheckStructure(image, kNgcFamily, &ngc);
  SetStatus(status, s);
  return s == NXR_OK ? ngc->matchCount : 0;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_PatternMatchingNGCGetMatchCoords(ImageBuffer* image, int index, int* status) try {
  NGCStructure* ngc = nullptr;
  const int s = nxr::pattern::FindMatch(image, index, &ngc);
  SetStatus(status, s);
  if (s != NXR_OK) return {0.0f, 0.0f};
  const nxr::pattern::NgcMatch& m = ngc->matches[static_cast<std::size_t>(index)];
  if (image->coordinateSystemFlag == 0) return {m.x, m.y};
  const int patternHeight = ngc->pattern ? ngc->pattern->height : 0;
  return {m.x, static_cast<float>(image->height - patternHeight) - m.y};
} NXR_CATCH_INTO(status)

float NXR_PatternMatchingNGCGetMatchScore(ImageBuffer* image, int index, int* status) try {
  NGCStructure* ngc = nullptr;
  const int s = nxr::pattern::FindMatch(image, index, &ngc);
  SetStatus(status, s);
  return s == NXR_OK ? ngc->matches[static_cast<std::size_t>(index)].score : 0.0f;
} NXR_CATCH_INTO(status)

int NXR_PatternMatchingNGCGetHighestScoreMatchNumber(ImageBuffer* image, int* status) try {
  NGCStructure* ngc = nullptr;
  int s = nxr::CheckStructure(image, kNgcFamily, &ngc);
  if (s == NXR_OK && ngc->matchCount < 1) s = NXR_NGC_NO_MATCH;
  SetStatus(status, s);
  if (s != NXR_OK) return 0;
  return nxr::pattern::HighestScore(ngc->matches.data(), ngc->matchCount);
} NXR_CATCH_INTO(status)

int NXR_PatternMatchingNGCDrawMatchOutline(ImageBuffer* image, int index) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::pattern::FindMatch(image, index, &ngc)) return s;
  if (!ngc->pattern) return NXR_NGC_NO_PATTERN;
  return nxr::pattern::DrawOutline(image, *ngc, index);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCDrawMatchOutlineIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                   int index, int copyFlag) try {
  if (const int check = nxr::CheckImages({source, destination})) return check;
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::pattern::FindMatch(source, index, &ngc)) return s;
  if (!ngc->pattern) return NXR_NGC_NO_PATTERN;
  if (const int s = nxr::CheckSameSize(source, destination)) return s;
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  return nxr::pattern::DrawOutline(destination, *ngc, index);
} NXR_CATCH_AS_STATUS
