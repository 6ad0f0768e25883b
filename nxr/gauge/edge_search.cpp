// Edge search along a segment: a luminance profile, its central differences,
// a running minimum and maximum that stop at the threshold, and a parabola
// through the strongest difference.
#include "nxr/gauge/edge_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>

#include "nxr/core/dispatch.h"
#include "nxr/gauge/common.h"
#include "nxr/numerics/work_memory.h"

namespace nxr::gauge {
namespace {

// std::floor, bit for bit, inline: for the baseline x86-64 instruction set
// the compiler makes a call of it, two a sample.
inline float Floor(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;  // whole already, infinite or NaN
  const float truncated = static_cast<float>(static_cast<int>(v));
  return std::copysign(truncated > v ? truncated - 1.0f : truncated, v);
}

// The places of up to kBlock bilinear samples: the pixel each blends from
// (the pixel nearest inside, with both fractions 0 and no step right or up,
// for a sample whose square leaves the image: the blend then gives that
// pixel's luminance unchanged), and the two fractions. Written without
// branches, so that the compiler can place several samples at once.
constexpr int kBlock = 32;
struct SamplePlaces {
  int column[kBlock], row[kBlock], inside[kBlock];
  float fx[kBlock], fy[kBlock];
};

[[gnu::always_inline]] inline void PlaceSamples(int w, int h, NXR_POINT_2Df first, float dx, float dy, float last,
                                               int k0, int count, SamplePlaces* places) {
  for (int j = 0; j < count; ++j) {
    const float t = static_cast<float>(k0 + j) / last;
    const float x = first.x + t * dx;
    const float y = first.y + t * dy;
    const float fxFloor = Floor(x), fyFloor = Floor(y);
    // Positions beyond the int range clamp like any other outside position.
    const int column = fxFloor < -1.0f ? -1 : fxFloor > static_cast<float>(w) ? w : static_cast<int>(fxFloor);
    const int row = fyFloor < -1.0f ? -1 : fyFloor > static_cast<float>(h) ? h : static_cast<int>(fyFloor);
    const bool inside = column >= 0 && column < w - 1 && row >= 0 && row < h - 1;
    places->column[j] = std::clamp(column, 0, w - 1);
    places->row[j] = std::clamp(row, 0, h - 1);
    places->inside[j] = inside ? 1 : 0;
    places->fx[j] = inside ? x - static_cast<float>(column) : 0.0f;
    places->fy[j] = inside ? y - static_cast<float>(row) : 0.0f;
  }
}

// The bytes of the four pixels each sample of a block blends (lower left,
// lower right, upper left, upper right), gathered one by one so that their
// luminances and blends can be worked out several samples at once.
struct SampleBytes {
  std::uint8_t blue[4][kBlock], green[4][kBlock], red[4][kBlock];
};

struct Block {
  const std::uint8_t* bits;
  std::ptrdiff_t stride;
  int w, h;
  NXR_POINT_2Df first;
  float dx, dy, last;
};

// Samples k0 .. k0 + count - 1 into out: their places, their pixels (the
// rows a range crosses, a page each, asked for at once rather than one
// after another as each sample reaches for them), then the luminances and
// blends, each sample's operations those of Luminance and the bilinear
// blend, in their order.
[[gnu::always_inline]] inline void SampleBlock(const Block& b, int k0, int count, float* out) {
  SamplePlaces places;
  PlaceSamples(b.w, b.h, b.first, b.dx, b.dy, b.last, k0, count, &places);
  for (int j = 0; j < count; ++j) {
    const std::uint8_t* p0 = b.bits + places.row[j] * b.stride + 3 * places.column[j];
    __builtin_prefetch(p0);
    __builtin_prefetch(p0 + places.inside[j] * b.stride);
  }
  SampleBytes bytes;
  for (int j = 0; j < count; ++j) {
    const std::uint8_t* p0 = b.bits + places.row[j] * b.stride + 3 * places.column[j];
    const std::uint8_t* p1 = p0 + places.inside[j] * b.stride;
    const int r = 3 * places.inside[j];
    const std::uint8_t* pixel[4] = {p0, p0 + r, p1, p1 + r};
    for (int q = 0; q < 4; ++q) {
      bytes.blue[q][j] = pixel[q][0];
      bytes.green[q][j] = pixel[q][1];
      bytes.red[q][j] = pixel[q][2];
    }
  }
  for (int j = 0; j < count; ++j) {
    float l[4];
    for (int q = 0; q < 4; ++q)
      l[q] = 0.299f * bytes.red[q][j] + 0.587f * bytes.green[q][j] + 0.114f * bytes.blue[q][j];
    const float l00 = l[0], l10 = l[1], l01 = l[2], l11 = l[3];
    const float fx = places.fx[j], fy = places.fy[j];
    out[j] = l00 + fx * (l10 - l00) + fy * (l01 - l00) + fx * fy * (l11 - l10 - l01 + l00);
  }
}

// The block for each instruction set: four samples at once on any x86-64
// processor, eight with AVX2, sixteen with AVX-512. Each sample's
// operations are the same, in the same order, so all give the same profile.
using BlockKernel = void (*)(const Block&, int, int, float*);
void SampleBlockBaseline(const Block& b, int k0, int count, float* out) { SampleBlock(b, k0, count, out); }
#if defined(__x86_64__)
[[gnu::target("avx2")]] void SampleBlockAvx2(const Block& b, int k0, int count, float* out) {
  SampleBlock(b, k0, count, out);
}
[[gnu::target("avx512f,avx512vl,avx512bw,avx512dq")]] void SampleBlockAvx512(const Block& b, int k0, int count,
                                                                             float* out) {
  SampleBlock(b, k0, count, out);
}
#endif

#if defined(__x86_64__)
// The luminances of the pixels at eight byte offsets, as Luminance works
// them out. Four bytes a pixel are gathered from the byte before it (the
// pixel's own three end the word, and the fetch stays inside the bitmap at
// its last pixel); only a pixel at the bitmap's first byte is read from
// there, which its rows' four-byte padding allows.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 GatheredLuminanceAvx2(const int* bits, __m256i offset) {
  const __m256i after = _mm256_cmpgt_epi32(offset, _mm256_setzero_si256());
  const __m256i word = _mm256_srlv_epi32(_mm256_i32gather_epi32(bits, _mm256_add_epi32(offset, after), 1),
                                         _mm256_and_si256(after, _mm256_set1_epi32(8)));
  const __m256i lowByte = _mm256_set1_epi32(0xff);
  const __m256 blue = _mm256_cvtepi32_ps(_mm256_and_si256(word, lowByte));
  const __m256 green = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(word, 8), lowByte));
  const __m256 red = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(word, 16), lowByte));
  const __m256 redGreen =
      _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.299f), red), _mm256_mul_ps(_mm256_set1_ps(0.587f), green));
  return _mm256_add_ps(redGreen, _mm256_mul_ps(_mm256_set1_ps(0.114f), blue));
}

// A floored place as a whole column or row: beyond either side it clamps to
// -1 or the size before it converts (NaN converts to INT_MIN, as the scalar
// conversion does).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i WholePlaceAvx2(__m256 floor, __m256 size, __m256i sizeI) {
  __m256i v = _mm256_cvttps_epi32(floor);
  v = _mm256_blendv_epi8(v, _mm256_set1_epi32(-1),
                         _mm256_castps_si256(_mm256_cmp_ps(floor, _mm256_set1_ps(-1.0f), _CMP_LT_OQ)));
  return _mm256_blendv_epi8(v, sizeI, _mm256_castps_si256(_mm256_cmp_ps(floor, size, _CMP_GT_OQ)));
}

// A prefetch the compiler keeps: a function that does nothing but
// __builtin_prefetch counts for g++ as one without effects, whose calls it
// drops.
[[gnu::always_inline]] inline void Prefetch(const std::uint8_t* p) {
  asm volatile("prefetcht0 %0" : : "m"(*p));
}

// Eight samples' places: the byte offset of the pixel each blends from,
// whether its square lies inside (all ones) and its two fractions.
struct PlacesAvx2 {
  __m256i offset, inside;
  __m256 fx, fy;
};

// A range's constants, held in registers for its samples.
struct RangeAvx2 {
  __m256 last, firstX, firstY, dx, dy, width, height;
  __m256i w, h, lastColumn, lastRow, stride;

  [[gnu::target("avx2"), gnu::always_inline]] explicit RangeAvx2(const Block& b)
      : last(_mm256_set1_ps(b.last)),
        firstX(_mm256_set1_ps(b.first.x)),
        firstY(_mm256_set1_ps(b.first.y)),
        dx(_mm256_set1_ps(b.dx)),
        dy(_mm256_set1_ps(b.dy)),
        width(_mm256_set1_ps(static_cast<float>(b.w))),
        height(_mm256_set1_ps(static_cast<float>(b.h))),
        w(_mm256_set1_epi32(b.w)),
        h(_mm256_set1_epi32(b.h)),
        lastColumn(_mm256_set1_epi32(b.w - 1)),
        lastRow(_mm256_set1_epi32(b.h - 1)),
        stride(_mm256_set1_epi32(static_cast<int>(b.stride))) {}

  // Samples k0 .. k0 + 7, as PlaceSamples places them (past the range's
  // last sample they continue along its line and clamp as any other).
  [[gnu::target("avx2"), gnu::always_inline]] PlacesAvx2 Place(int k0) const {
    const __m256i k = _mm256_add_epi32(_mm256_set1_epi32(k0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 t = _mm256_div_ps(_mm256_cvtepi32_ps(k), last);
    const __m256 x = _mm256_add_ps(firstX, _mm256_mul_ps(t, dx));
    const __m256 y = _mm256_add_ps(firstY, _mm256_mul_ps(t, dy));
    const __m256 xFloor = _mm256_round_ps(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256 yFloor = _mm256_round_ps(y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256i column = WholePlaceAvx2(xFloor, width, w), row = WholePlaceAvx2(yFloor, height, h);
    const __m256i allOnes = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
    PlacesAvx2 p;
    p.inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(column, allOnes), _mm256_cmpgt_epi32(lastColumn, column)),
        _mm256_and_si256(_mm256_cmpgt_epi32(row, allOnes), _mm256_cmpgt_epi32(lastRow, row)));
    // Inside, the whole column is the floor itself, so x - column is x - floor.
    p.fx = _mm256_and_ps(_mm256_castsi256_ps(p.inside), _mm256_sub_ps(x, xFloor));
    p.fy = _mm256_and_ps(_mm256_castsi256_ps(p.inside), _mm256_sub_ps(y, yFloor));
    const __m256i c = _mm256_max_epi32(_mm256_min_epi32(column, lastColumn), zero);
    const __m256i r = _mm256_max_epi32(_mm256_min_epi32(row, lastRow), zero);
    p.offset = _mm256_add_epi32(_mm256_mullo_epi32(r, stride), _mm256_mullo_epi32(c, _mm256_set1_epi32(3)));
    return p;
  }
};

// Eight placed samples' bilinear blends of their four pixels' luminances.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 BlendAvx2(const int* bits, const PlacesAvx2& p,
                                                                   __m256i stride) {
  const __m256i right = _mm256_and_si256(p.inside, _mm256_set1_epi32(3));
  const __m256i o01 = _mm256_add_epi32(p.offset, _mm256_and_si256(p.inside, stride));
  const __m256 l00 = GatheredLuminanceAvx2(bits, p.offset);
  const __m256 l10 = GatheredLuminanceAvx2(bits, _mm256_add_epi32(p.offset, right));
  const __m256 l01 = GatheredLuminanceAvx2(bits, o01);
  const __m256 l11 = GatheredLuminanceAvx2(bits, _mm256_add_epi32(o01, right));
  __m256 v = _mm256_add_ps(l00, _mm256_mul_ps(p.fx, _mm256_sub_ps(l10, l00)));
  v = _mm256_add_ps(v, _mm256_mul_ps(p.fy, _mm256_sub_ps(l01, l00)));
  const __m256 cross = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(l11, l10), l01), l00);
  return _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(p.fx, p.fy), cross));
}

// The first `left` of eight samples into out.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreSamples(__m256 v, int left, float* out) {
  if (left >= 8) {
    _mm256_storeu_ps(out, v);
    return;
  }
  alignas(32) float tail[8];
  _mm256_store_ps(tail, v);
  std::memcpy(out, tail, sizeof(float) * static_cast<std::size_t>(left));
}

// The bilinear sampling written out for AVX2: a whole range eight samples
// at a time, their pixels gathered, no bytes written aside. Every
// operation is that of PlaceSamples and SampleBlock for the same sample, in
// their order, so the profile is the same bit for bit. Byte offsets are
// 32-bit: larger bitmaps stay on the block kernels (GatherableBitmap).
[[gnu::target("avx2")]] void SampleRangeAvx2Gathered(const Block& b, int n, float* out) {
  const RangeAvx2 range(b);
  const int* bits = reinterpret_cast<const int*>(b.bits);
  for (int k0 = 0; k0 < n; k0 += 8) StoreSamples(BlendAvx2(bits, range.Place(k0), range.stride), n - k0, out + k0);
}

// A range's samples placed ahead of their search (at most kPlacedSamples).
constexpr int kPlacedSamples = 256;
struct PlacedRange {
  int n = 0;  // 0: not placed
  alignas(32) int offset[kPlacedSamples], inside[kPlacedSamples];
  alignas(32) float fx[kPlacedSamples], fy[kPlacedSamples];
};

// Places a range's samples and asks for the memory they blend, so that a
// search can fetch the next ranges' pixels while it works on this one: the
// lower row of each sample, and the upper rows of the first and last
// (between them a sample's upper row is, near enough, the next one's lower
// row, or the same row as its neighbours').
[[gnu::target("avx2")]] void PlaceRangeAvx2(const Block& b, int n, PlacedRange* placed) {
  const RangeAvx2 range(b);
  placed->n = n;
  for (int k0 = 0; k0 < n; k0 += 8) {
    const PlacesAvx2 p = range.Place(k0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(placed->offset + k0), p.offset);
    _mm256_store_si256(reinterpret_cast<__m256i*>(placed->inside + k0), p.inside);
    _mm256_store_ps(placed->fx + k0, p.fx);
    _mm256_store_ps(placed->fy + k0, p.fy);
    const int count = std::min(8, n - k0);
    for (int j = 0; j < count; ++j) Prefetch(b.bits + placed->offset[k0 + j]);
  }
  const int upper[2] = {0, n - 1};
  for (const int k : upper) Prefetch(b.bits + placed->offset[k] + (placed->inside[k] & static_cast<int>(b.stride)));
}

// The profile of a placed range, as SampleRangeAvx2Gathered takes it.
[[gnu::target("avx2")]] void SamplePlacedAvx2(const std::uint8_t* bitmap, std::ptrdiff_t stride,
                                              const PlacedRange& placed, float* out) {
  const int* bits = reinterpret_cast<const int*>(bitmap);
  const __m256i rowStep = _mm256_set1_epi32(static_cast<int>(stride));
  for (int k0 = 0; k0 < placed.n; k0 += 8) {
    PlacesAvx2 p;
    p.offset = _mm256_load_si256(reinterpret_cast<const __m256i*>(placed.offset + k0));
    p.inside = _mm256_load_si256(reinterpret_cast<const __m256i*>(placed.inside + k0));
    p.fx = _mm256_load_ps(placed.fx + k0);
    p.fy = _mm256_load_ps(placed.fy + k0);
    StoreSamples(BlendAvx2(bits, p, rowStep), placed.n - k0, out + k0);
  }
}
#endif

// Whether the gathered kernel can sample the image: AVX2, and every byte
// offset of the bitmap within 32 bits.
bool GatherableBitmap(const ImageBuffer* image) {
#if defined(__x86_64__)
  return CpuHasAvx2() && RowStride(image->width) * image->height <= std::numeric_limits<std::int32_t>::max();
#else
  (void)image;
  return false;
#endif
}

BlockKernel ChosenBlockKernel(SampleKernel kernel) {
#if defined(__x86_64__)
  switch (kernel) {
    case SampleKernel::kWidest:
      return CpuHasAvx512F() ? SampleBlockAvx512 : CpuHasAvx2() ? SampleBlockAvx2 : SampleBlockBaseline;
    case SampleKernel::kAvx2: return SampleBlockAvx2;
    case SampleKernel::kAvx512: return SampleBlockAvx512;
    case SampleKernel::kBaseline:
    case SampleKernel::kAvx2Gathered: break;
  }
#else
  (void)kernel;
#endif
  return SampleBlockBaseline;
}

}  // namespace

void SampleProfile(const ImageBuffer* image, NXR_POINT_2Df first, float dx, float dy, int n,
                   int interpolationMode, float* profile, SampleKernel kernel) {
  const int w = image->width, h = image->height;
  const float last = static_cast<float>(n - 1);
  if (interpolationMode == 0) {
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / last;
      const float x = first.x + t * dx;
      const float y = first.y + t * dy;
      const int column = std::clamp(static_cast<int>(Floor(x + 0.5f)), 0, w - 1);
      const int row = std::clamp(static_cast<int>(Floor(y + 0.5f)), 0, h - 1);
      profile[k] = Luminance(PixelAt(image, column, row));
    }
    return;
  }
  const Block block{image->bits, RowStride(w), w, h, first, dx, dy, last};
#if defined(__x86_64__)
  if ((kernel == SampleKernel::kWidest || kernel == SampleKernel::kAvx2Gathered) && GatherableBitmap(image)) {
    SampleRangeAvx2Gathered(block, n, profile);
    return;
  }
#endif
  const BlockKernel sample = ChosenBlockKernel(kernel);
  for (int k0 = 0; k0 < n; k0 += kBlock) sample(block, k0, std::min(kBlock, n - k0), profile + k0);
}

namespace {

struct Extremes {
  float min, max;
  int minIndex, maxIndex;
};

// Forward scan for a rise of `threshold` from index `start` (dark to
// bright), then the climb to the top of the rise. False when the profile
// ends first.
bool ScanRising(const float* p, int n, int start, float threshold, Extremes* e) {
  *e = Extremes{p[start], p[start], start, start};
  int i = start + 1;
  for (; i < n; ++i) {
    if (p[i] > e->max) {
      e->max = p[i];
      e->maxIndex = i;
    } else if (p[i] <= e->min) {
      *e = Extremes{p[i], p[i], i, i};
    }
    if (e->max - e->min >= threshold) break;
  }
  if (i >= n) return false;
  while (i < n - 1 && p[i + 1] > e->max) {
    ++i;
    e->max = p[i];
    e->maxIndex = i;
  }
  return true;
}

// Forward scan for a fall (bright to dark), the mirror of ScanRising.
bool ScanFalling(const float* p, int n, float threshold, Extremes* e) {
  *e = Extremes{p[0], p[0], 0, 0};
  int i = 1;
  for (; i < n; ++i) {
    if (p[i] < e->min) {
      e->min = p[i];
      e->minIndex = i;
    } else if (p[i] >= e->max) {
      *e = Extremes{p[i], p[i], i, i};
    }
    if (e->max - e->min >= threshold) break;
  }
  if (i >= n) return false;
  while (i < n - 1 && p[i + 1] < e->min) {
    ++i;
    e->min = p[i];
    e->minIndex = i;
  }
  return true;
}

// Backward scan from `start` towards index 0 for a rise seen in the forward
// direction, and the descent to its foot.
bool ScanRisingBackward(const float* p, int start, float threshold, Extremes* e) {
  *e = Extremes{p[start], p[start], start, start};
  int i = start - 1;
  for (; i >= 0; --i) {
    if (p[i] < e->min) {
      e->min = p[i];
      e->minIndex = i;
    } else if (p[i] >= e->max) {
      *e = Extremes{p[i], p[i], i, i};
    }
    if (e->max - e->min >= threshold) break;
  }
  if (i < 0) return false;
  while (i > 0 && p[i - 1] <= e->min) {
    --i;
    e->min = p[i];
    e->minIndex = i;
  }
  return true;
}

// First index of the largest value of v between the two indices.
int StrongestBetween(const float* v, int a, int b) {
  const int from = std::min(a, b), to = std::max(a, b);
  int best = from;
  for (int i = from + 1; i <= to; ++i)
    if (v[i] > v[best]) best = i;
  return best;
}

// The quadratic fit of the numerics family through (-1, a), (0, b), (1, c),
// written out: its kept inverse for these abscissae has the entries 0, 1,
// 0 / -0.5, 0, 0.5 / 0.5, -1, 0.5, all exact, so the coefficients below are
// its sums bit for bit, and the early answers are its own.
[[gnu::always_inline]] inline float FittedPeakOffset(float a, float b, float c, int* status) {
  if (status) *status = NXR_OK;
  if (a > b || c > b) {  // the middle sample is not the peak
    if (status) *status = NXR_INVALID_PARAMETER;
    return 0.0f;
  }
  float x;
  if (a == b && b == c) {
    x = 0.0f;
  } else if (a == b) {
    x = -0.5f;
  } else if (b == c) {
    x = 0.5f;
  } else {
    const float c1 = 0.5f * c - 0.5f * a;
    const float c2 = (0.5f * a - b) + 0.5f * c;
    if (std::fabs(c2) < 1e-10f) {
      if (status) *status = NXR_INVALID_PARAMETER;
      return 0.0f;
    }
    x = -c1 / (2.0f * c2);
  }
  if (!(x >= -1.0f && x <= 1.0f)) return 0.0f;
  return x;
}

float Refine(const float* v, int p, int n) {
  if (p <= 0 || p >= n - 1) return static_cast<float>(p);
  return static_cast<float>(p) + FittedPeakOffset(v[p - 1], v[p], v[p + 1], nullptr);
}

}  // namespace

float PeakOffset(float a, float b, float c, int* status) { return FittedPeakOffset(a, b, c, status); }

int FindEdgeAlongSegment(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                         int polarity, float threshold, int interpolationMode, int searchMode,
                         float startFraction, float* fraction) {
  if (const int check = nxr::CheckImage(image)) return check;
  return FindEdgeInCheckedImage(image, first, second, polarity, threshold, interpolationMode, searchMode,
                                startFraction, fraction);
}

namespace {

// The checks of a search: NXR_OK with its number of samples, or the status
// it fails with.
int CheckSearch(NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity, float threshold, int interpolationMode,
                int searchMode, float startFraction, int* n) {
  if (polarity != 0 && polarity != 1) return NXR_INVALID_PARAMETER;
  if (searchMode < 0 || searchMode > 2) return NXR_INVALID_PARAMETER;
  if (searchMode != 0 && !(startFraction >= 0.0f && startFraction <= 1.0f))
    return NXR_INVALID_PARAMETER;
  const float dx = second.x - first.x, dy = second.y - first.y;
  const float length = std::ceil(std::sqrt(dx * dx + dy * dy));
  // A length beyond the int range (or NaN) is no segment to sample.
  if (!(length >= 3.0f && length < 1.0e8f)) return NXR_INVALID_PARAMETER;
  *n = static_cast<int>(length);
  if (!(threshold >= 0.0f && threshold <= 255.0f)) return NXR_INVALID_PARAMETER;
  if (interpolationMode != 0 && interpolationMode != 1) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

// Whether a checked search samples at all.
bool Samples(int polarity, int searchMode) { return searchMode != 2 && !(searchMode == 0 && polarity == 1); }

// The search along a sampled profile; diff and absDiff are n floats of work
// memory each.
int SearchProfile(const float* profile, float* diff, float* absDiff, int n, int polarity, float threshold,
                  int searchMode, float startFraction, float* fraction) {
  // The ends have no central difference; the scans may still take them.
  diff[0] = diff[n - 1] = absDiff[0] = absDiff[n - 1] = 0.0f;
  for (int i = 1; i < n - 1; ++i) {
    diff[i] = profile[i + 1] - profile[i - 1];
    absDiff[i] = std::fabs(diff[i]);
  }

  float p = 0.0f;
  if (searchMode == 1) {
    Extremes e;
    const bool found = polarity == 0 ? ScanRising(profile, n, 0, threshold, &e)
                                     : ScanFalling(profile, n, threshold, &e);
    if (!found) return NXR_NO_EDGE_FOUND;
    p = Refine(absDiff, StrongestBetween(absDiff, e.minIndex, e.maxIndex), n);
  } else {
    const float s0 = static_cast<float>(n) * startFraction - 1.0f;
    const int nearest = static_cast<int>(std::clamp(std::floor(s0 + 0.5f), 0.0f, static_cast<float>(n - 1)));
    const int s = std::clamp(nearest - 1, 0, n - 1);
    Extremes forward, backward;
    const bool haveForward = ScanRising(profile, n, s, threshold, &forward);
    const bool haveBackward = ScanRisingBackward(profile, s, threshold, &backward);
    // The two scans start at s, so a rise passing through s is cut in two,
    // each half may stay below the threshold, and the edge nearest the
    // start - the one a probe centred on an edge is after - would be
    // missed. That rise, taken whole, is a third candidate.
    int foot = s, top = s;
    while (foot > 0 && profile[foot - 1] < profile[foot]) --foot;
    while (top < n - 1 && profile[top + 1] > profile[top]) ++top;
    const bool haveThrough = profile[top] - profile[foot] >= threshold;
    if (!haveForward && !haveBackward && !haveThrough) return NXR_NO_EDGE_FOUND;
    const float pf = haveForward ? Refine(diff, StrongestBetween(diff, forward.minIndex, forward.maxIndex), n) : 0.0f;
    const float pb = haveBackward ? Refine(diff, StrongestBetween(diff, backward.minIndex, backward.maxIndex), n) : 0.0f;
    if (haveForward && haveBackward)
      p = std::fabs(pb - s0) < std::fabs(pf - s0) ? pb : pf;
    else
      p = haveForward ? pf : pb;
    if (haveThrough) {
      const float pt = Refine(diff, StrongestBetween(diff, foot, top), n);
      if ((!haveForward && !haveBackward) || std::fabs(pt - s0) < std::fabs(p - s0)) p = pt;
    }
  }
  *fraction = p / static_cast<float>(n - 1);
  return NXR_OK;
}

}  // namespace

int FindEdgeInCheckedImage(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity,
                           float threshold, int interpolationMode, int searchMode, float startFraction,
                           float* fraction) {
  int n = 0;
  if (const int status =
          CheckSearch(first, second, polarity, threshold, interpolationMode, searchMode, startFraction, &n))
    return status;
  // Search ranges of up to a few hundred samples, the usual ones, need no
  // allocation.
  nxr::numerics::WorkArray<float, 3 * 256> work;
  if (!work.AllocateForOverwrite(static_cast<std::size_t>(n) * 3)) return NXR_OUT_OF_MEMORY;
  if (!Samples(polarity, searchMode)) return NXR_NO_EDGE_FOUND;
  float* profile = work.data();
  SampleProfile(image, first, second.x - first.x, second.y - first.y, n, interpolationMode, profile);
  return SearchProfile(profile, profile + n, profile + 2 * n, n, polarity, threshold, searchMode, startFraction,
                       fraction);
}

void FindEdgesInCheckedImage(const ImageBuffer* image, int count, const NXR_POINT_2Df* firsts,
                             const NXR_POINT_2Df* seconds, const float* startFractions, int polarity, float threshold,
                             int interpolationMode, int searchMode, float* fractions, int* statuses) {
  auto one = [&](int i) {
    fractions[i] = 0.0f;
    statuses[i] = FindEdgeInCheckedImage(image, firsts[i], seconds[i], polarity, threshold, interpolationMode,
                                         searchMode, startFractions[i], &fractions[i]);
  };
#if defined(__x86_64__)
  if (interpolationMode == 1 && Samples(polarity, searchMode) && GatherableBitmap(image)) {
    // Each range is placed, and its pixels asked for, two searches ahead;
    // a range refused, or longer than a placed one, is searched as alone.
    constexpr int kAhead = 2;
    PlacedRange ring[kAhead + 1];
    const std::ptrdiff_t stride = RowStride(image->width);
    auto place = [&](int i) {
      PlacedRange& placed = ring[i % (kAhead + 1)];
      placed.n = 0;
      int n = 0;
      const NXR_POINT_2Df first = firsts[i], second = seconds[i];
      if (CheckSearch(first, second, polarity, threshold, interpolationMode, searchMode, startFractions[i], &n) ||
          n > kPlacedSamples)
        return;
      const float dx = second.x - first.x, dy = second.y - first.y;
      PlaceRangeAvx2(Block{image->bits, stride, image->width, image->height, first, dx, dy,
                           static_cast<float>(n - 1)},
                     n, &placed);
    };
    for (int i = 0; i < std::min(kAhead, count); ++i) place(i);
    for (int i = 0; i < count; ++i) {
      if (i + kAhead < count) place(i + kAhead);
      const PlacedRange& placed = ring[i % (kAhead + 1)];
      if (placed.n == 0) {
        one(i);
        continue;
      }
      float work[3 * kPlacedSamples];
      SamplePlacedAvx2(image->bits, stride, placed, work);
      fractions[i] = 0.0f;
      statuses[i] = SearchProfile(work, work + placed.n, work + 2 * placed.n, placed.n, polarity, threshold,
                                  searchMode, startFractions[i], &fractions[i]);
    }
    return;
  }
#endif
  for (int i = 0; i < count; ++i) one(i);
}

}  // namespace nxr::gauge
