// Edge search along a segment: a luminance profile, its central differences,
// a running minimum and maximum that stop at the threshold, and a parabola
// through the strongest difference.
#include "nxr/gauge/edge_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

BlockKernel ChosenBlockKernel(SampleKernel kernel) {
#if defined(__x86_64__)
  switch (kernel) {
    case SampleKernel::kWidest:
      return CpuHasAvx512F() ? SampleBlockAvx512 : CpuHasAvx2() ? SampleBlockAvx2 : SampleBlockBaseline;
    case SampleKernel::kAvx2: return SampleBlockAvx2;
    case SampleKernel::kAvx512: return SampleBlockAvx512;
    case SampleKernel::kBaseline: break;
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

float Refine(const float* v, int p, int n) {
  if (p <= 0 || p >= n - 1) return static_cast<float>(p);
  return static_cast<float>(p) + PeakOffset(v[p - 1], v[p], v[p + 1]);
}

}  // namespace

// The quadratic fit of the numerics family through (-1, a), (0, b), (1, c),
// written out: its kept inverse for these abscissae has the entries 0, 1,
// 0 / -0.5, 0, 0.5 / 0.5, -1, 0.5, all exact, so the coefficients below are
// its sums bit for bit, and the early answers are its own.
float PeakOffset(float a, float b, float c, int* status) {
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

int FindEdgeAlongSegment(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                         int polarity, float threshold, int interpolationMode, int searchMode,
                         float startFraction, float* fraction) {
  if (const int check = nxr::CheckImage(image)) return check;
  return FindEdgeInCheckedImage(image, first, second, polarity, threshold, interpolationMode, searchMode,
                                startFraction, fraction);
}

int FindEdgeInCheckedImage(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity,
                           float threshold, int interpolationMode, int searchMode, float startFraction,
                           float* fraction) {
  if (polarity != 0 && polarity != 1) return NXR_INVALID_PARAMETER;
  if (searchMode < 0 || searchMode > 2) return NXR_INVALID_PARAMETER;
  if (searchMode != 0 && !(startFraction >= 0.0f && startFraction <= 1.0f))
    return NXR_INVALID_PARAMETER;
  const float dx = second.x - first.x, dy = second.y - first.y;
  const float length = std::ceil(std::sqrt(dx * dx + dy * dy));
  // A length beyond the int range (or NaN) is no segment to sample.
  if (!(length >= 3.0f && length < 1.0e8f)) return NXR_INVALID_PARAMETER;
  const int n = static_cast<int>(length);
  if (!(threshold >= 0.0f && threshold <= 255.0f)) return NXR_INVALID_PARAMETER;
  if (interpolationMode != 0 && interpolationMode != 1) return NXR_INVALID_PARAMETER;
  // Search ranges of up to a few hundred samples, the usual ones, need no
  // allocation.
  nxr::numerics::WorkArray<float, 3 * 256> work;
  if (!work.Allocate(static_cast<std::size_t>(n) * 3)) return NXR_OUT_OF_MEMORY;
  float* profile = work.data();
  float* diff = profile + n;
  float* absDiff = diff + n;

  if (searchMode == 2) return NXR_NO_EDGE_FOUND;
  if (searchMode == 0 && polarity == 1) return NXR_NO_EDGE_FOUND;

  SampleProfile(image, first, dx, dy, n, interpolationMode, profile);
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

}  // namespace nxr::gauge
