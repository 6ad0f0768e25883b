// The FB search, a generalised Hough transform: teaching files every edge
// pixel of the pattern under its gradient direction with the polar vector
// to the reference point; the search lets every voting edge pixel of the
// image, for every candidate rotation, vote through the entries of similar
// direction for the reference-point positions they imply.
//
// For one rotation the offset an entry adds to a voter's position does not
// depend on the voter, so the offsets are worked out once per rotation and
// the voters' loop is additions only.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/gauge/gradient.h"

namespace nxr::pattern {

void CollectVoters(const float* magnitude, const float* gy, const float* gx, float* directionPlane,
                   int width, const analysis::GridRegion& region, float threshold, int decimation,
                   int uniformWeight, int angleRange, std::vector<Voter>* voters) {
  voters->clear();
  const float period = angleRange == 1 ? kPi : kTwoPi;
  int counter = decimation;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * width;
    for (int x = region.left; x <= region.right; ++x) {
      const float m = magnitude[row + x];
      if (!(m > threshold)) continue;
      if (counter < decimation) {
        ++counter;
        continue;
      }
      counter = 1;
      const float beta = WrapAngle(std::atan2(gx[row + x], gy[row + x]), period);
      directionPlane[row + x] = beta;
      voters->push_back(Voter{x - region.left, y - region.bottom, beta,
                              uniformWeight == 1 ? 1.0f : m});
    }
  }
}

namespace {

// Fills the pattern's entry table from its gradient: edge pixels are those
// of magnitude at least the threshold; key(index) gives an edge pixel's bin.
template <typename P, typename Key, typename Fill>
int BuildEntryTable(P* p, const PatternGradient& g, float minimumEdgeMagnitude, int stride,
                    Key&& key, Fill&& fill) {
  const int pixels = p->width * p->height;
  p->entryCounts = static_cast<int*>(std::calloc(static_cast<std::size_t>(p->binCount), sizeof(int)));
  if (!p->entryCounts) return NXR_OUT_OF_MEMORY;
  float greatest = 0.0f;
  for (int k = 0; k < pixels; ++k) greatest = std::fmax(greatest, std::fabs(g.magnitude[k]));
  const float t = greatest * minimumEdgeMagnitude;
  // Only the pixels that are filed below are counted, so every counted
  // entry is written.
  for (int k = 0; k < pixels; ++k)
    if (std::fabs(g.magnitude[k]) >= t) ++p->entryCounts[key(k)];
  if (!AllocateEntryTable(p->binCount, p->entryCounts, stride, &p->entries))
    return NXR_OUT_OF_MEMORY;
  std::vector<int> filled;
  try {
    filled.assign(static_cast<std::size_t>(p->binCount), 0);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  for (int r = 0; r < p->height; ++r)
    for (int c = 0; c < p->width; ++c) {
      const int k = r * p->width + c;
      if (!(std::fabs(g.magnitude[k]) >= t)) continue;
      const int bin = key(k);
      float* e = p->entries[bin] + static_cast<std::ptrdiff_t>(filled[bin]++) * stride;
      const float dx = p->referenceX - static_cast<float>(c);
      const float dy = p->referenceY - static_cast<float>(r);
      e[0] = std::sqrt(dx * dx + dy * dy);
      e[1] = std::atan2(dy, dx);
      fill(e, k);
    }
  return NXR_OK;
}

}  // namespace

// Teaching shared by both feature-based matchers up to the table: size,
// reference point, grey values and gradient. On failure the pattern is left
// empty.
template <typename P>
int LoadFeaturePatternBase(P* p, ImageBuffer* pattern, NXR_POINT_2Df reference, int grayscaleVar,
                           int gradientOperator, int angleRange, PatternGradient* gradient) {
  UnloadFeaturePattern(p);
  p->width = pattern->width;
  p->height = pattern->height;
  p->referenceX = reference.x;
  p->referenceY = pattern->coordinateSystemFlag != 0
                      ? static_cast<float>(pattern->height - 1) - reference.y
                      : reference.y;
  const std::size_t pixels = static_cast<std::size_t>(p->width) * p->height;
  p->data = static_cast<float*>(std::calloc(pixels, sizeof(float)));
  if (!p->data) return NXR_OUT_OF_MEMORY;
  const ROI whole{0, p->height - 1, p->width - 1, 0};
  ConvertRoiToGrayscalePlane(pattern, grayscaleVar, p->data, &whole);
  return ComputePatternGradient(pattern, gradientOperator, p->data, angleRange, gradient);
}

template int LoadFeaturePatternBase<FBPatternStructure>(FBPatternStructure*, ImageBuffer*,
                                                        NXR_POINT_2Df, int, int, int,
                                                        PatternGradient*);
template int LoadFeaturePatternBase<FastFBPatternStructure>(FastFBPatternStructure*, ImageBuffer*,
                                                            NXR_POINT_2Df, int, int, int,
                                                            PatternGradient*);

int BuildFbEntryTable(FBPatternStructure* p, const PatternGradient& g, float minimumEdgeMagnitude) {
  auto key = [p, &g](int k) {
    const int bin = static_cast<int>(g.direction[k] / p->binWidth);
    return bin < 0 ? 0 : (bin >= p->binCount ? p->binCount - 1 : bin);
  };
  return BuildEntryTable(p, g, minimumEdgeMagnitude, 2, key, [](float*, int) {});
}

int BuildFastFbEntryTable(FastFBPatternStructure* p, const PatternGradient& g,
                          float minimumEdgeMagnitude) {
  auto key = [p](int k) {
    const float level = p->data[k] / p->binWidth;
    return level < 0.0f ? 0 : (level >= 255.0f ? 255 : static_cast<int>(level));
  };
  return BuildEntryTable(p, g, minimumEdgeMagnitude, 3, key,
                         [&g](float* e, int k) { e[2] = g.direction[k]; });
}

}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kFbFamily;

int NXR_FBPatternMatchingLoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                     NXR_POINT_2Df referencePoint) {
  if (const int s = nxr::analysis::CheckImage(image)) return s;
  if (!pattern || pattern->width < 1 || pattern->height < 1) return NXR_FB_NO_PATTERN;
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  FBPatternStructure* p = fb->pattern;
  if (!p) return NXR_NO_FB_PATTERN;
  const int angleRange = fb->optimizeForNegativeImages == 1 ? 1 : 0;
  nxr::pattern::PatternGradient gradient;
  int s = nxr::pattern::LoadFeaturePatternBase(p, pattern, referencePoint, fb->grayscaleVar,
                                               fb->gradientOperator, angleRange, &gradient);
  if (s == NXR_OK) {
    p->binCount = angleRange == 1 ? 180 : 360;
    p->binWidth = static_cast<float>(angleRange == 1 ? 3.14159265358979323846 / 180.0
                                                     : 2.0 * 3.14159265358979323846 / 360.0);
    s = nxr::pattern::BuildFbEntryTable(p, gradient, fb->minimumEdgeMagnitude);
  }
  if (s != NXR_OK) {
    nxr::pattern::UnloadFeaturePattern(p);
    return s;
  }
  p->mean = fb->correlationKind == 1 ? 0.0f : nxr::pattern::MeanOf(p->data, p->width * p->height);
  return NXR_OK;
}

int NXR_FBPatternMatchingPrepareAnalysis(ImageBuffer* image) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  const nxr::analysis::GridRegion region =
      nxr::analysis::EffectiveRoi(fb->roi, image->width, image->height);
  const int w = std::abs(region.right - region.left) + 1;
  const int h = std::abs(region.top - region.bottom) + 1;
  if (w < 5) return NXR_PATTERN_ROI_TOO_NARROW;
  if (h < 5) return NXR_PATTERN_ROI_TOO_LOW;
  fb->accumulators = std::vector<float>{};
  fb->angleCount = 0;
  const float steps =
      std::ceil((fb->angularSearchEnd - fb->angularSearchStart) / fb->angularResolution + 1.0f);
  // A resolution so fine that the count cannot be held is out of memory too.
  if (!(steps >= 1.0f && steps < 1e7f)) return NXR_OUT_OF_MEMORY;
  const int count = static_cast<int>(steps);
  try {
    fb->accumulators.assign(static_cast<std::size_t>(count) * w * h, 0.0f);
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  fb->accumulatorWidth = w;
  fb->accumulatorHeight = h;
  fb->angleCount = count;
  return NXR_OK;
}

FBMatchResult NXR_FBPatternMatchingCarryOutAnalysis(ImageBuffer* image, int* status) {
  const FBMatchResult none{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto fail = [&](int code) {
    SetStatus(status, code);
    return none;
  };
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return fail(s);
  if (fb->accumulators.empty() || fb->searchPlane.empty()) return fail(NXR_NO_FB_PATTERN);
  const FBPatternStructure* p = fb->pattern;
  if (!p || !p->data || !p->entryCounts || !p->entries) return fail(NXR_FB_NO_PATTERN);
  const float* sine = nxr::SineTable();
  const float* cosine = nxr::CosineTable();
  if (!sine || !cosine) return fail(NXR_TABLES_NOT_BUILT);

  const nxr::analysis::GridRegion region =
      nxr::analysis::EffectiveRoi(fb->roi, image->width, image->height);
  const ROI roi{region.left, region.top, region.right, region.bottom};
  if (const int s = nxr::ConvertRoiToGrayscalePlane(image, fb->grayscaleVar,
                                                    fb->searchPlane.data(), &roi))
    return fail(s);
  const int angleRange = fb->optimizeForNegativeImages == 1 ? 1 : 0;
  const nxr::GradientPlanes planes{fb->magnitudePlane.data(), nullptr, fb->gradientYPlane.data(),
                                   fb->gradientXPlane.data(), 0, 1};
  if (const int s = nxr::ComputeGradient(fb->gradientOperator, image, roi, planes,
                                         fb->searchPlane.data(), angleRange))
    return fail(s);

  const float threshold =
      nxr::pattern::MaxInRegion(fb->magnitudePlane.data(), image->width, region) *
      fb->minimumEdgeMagnitude;
  try {
    nxr::pattern::CollectVoters(fb->magnitudePlane.data(), fb->gradientYPlane.data(),
                                fb->gradientXPlane.data(), fb->directionPlane.data(), image->width,
                                region, threshold, fb->decimation, fb->edgeWeighting, angleRange,
                                &fb->voters);
    int entries = 0;
    for (int b = 0; b < p->binCount; ++b) entries += p->entryCounts[b];
    fb->offsets.resize(2 * static_cast<std::size_t>(entries) + p->binCount + 1);
  } catch (const std::bad_alloc&) {
    return fail(NXR_OUT_OF_MEMORY);
  }

  // offsets: binCount + 1 starts, then a (dx, dy) pair per entry.
  int* const start = fb->offsets.data();
  int* const pairs = start + p->binCount + 1;
  start[0] = 0;
  for (int b = 0; b < p->binCount; ++b) start[b + 1] = start[b] + p->entryCounts[b];

  const float period = angleRange == 1 ? nxr::pattern::kPi : nxr::pattern::kTwoPi;
  const float tolerance = nxr::pattern::DegreesToRadians(static_cast<float>(fb->degreesForAveraging));
  const int spread = static_cast<int>(tolerance / p->binWidth);
  const float factor = nxr::TableIndexFactor();
  const int w = fb->accumulatorWidth, h = fb->accumulatorHeight;
  const std::size_t planeSize = static_cast<std::size_t>(w) * h;
  std::fill(fb->accumulators.begin(), fb->accumulators.end(), 0.0f);
  float total = 0.0f;

  for (int a = 0; a < fb->angleCount; ++a) {
    const float theta = nxr::pattern::WrapAngle(
        nxr::pattern::DegreesToRadians(fb->angularSearchStart + a * fb->angularResolution),
        nxr::pattern::kTwoPi);
    for (int b = 0; b < p->binCount; ++b) {
      const float* e = p->entries[b];
      int* out = pairs + 2 * start[b];
      for (int n = 0; n < p->entryCounts[b]; ++n, e += 2, out += 2) {
        const float gamma = nxr::pattern::WrapAngle(theta + e[1], nxr::pattern::kTwoPi);
        const int index = static_cast<int>(gamma * factor);
        out[0] = static_cast<int>(e[0] * cosine[index]);
        out[1] = static_cast<int>(e[0] * sine[index]);
      }
    }
    float* plane = fb->accumulators.data() + planeSize * a;
    for (const nxr::pattern::Voter& v : fb->voters) {
      const float first = nxr::pattern::WrapAngle(theta + v.direction - tolerance, period);
      int bin = static_cast<int>(first / p->binWidth) % p->binCount;
      for (int n = 0; n <= 2 * spread; ++n, bin = bin + 1 == p->binCount ? 0 : bin + 1) {
        const int* q = pairs + 2 * start[bin];
        const int* end = pairs + 2 * start[bin + 1];
        for (; q != end; q += 2) {
          const int column = v.x + q[0], row = v.y + q[1];
          if (column < 0 || column >= w || row < 0 || row >= h) continue;
          plane[static_cast<std::size_t>(row) * w + column] += v.weight;
          total += v.weight;
        }
      }
    }
  }

  float best = 0.0f;
  int bestA = 0, bestRow = 0, bestColumn = 0;
  for (int a = 0; a < fb->angleCount; ++a) {
    const float* plane = fb->accumulators.data() + planeSize * a;
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column)
        if (plane[static_cast<std::size_t>(row) * w + column] > best) {
          best = plane[static_cast<std::size_t>(row) * w + column];
          bestA = a, bestRow = row, bestColumn = column;
        }
  }
  FBMatchResult result = none;
  result.x = static_cast<float>(region.left + bestColumn);
  result.y = static_cast<float>(region.bottom + bestRow);
  result.orientation =
      nxr::pattern::DegreesToRadians(fb->angularSearchStart + bestA * fb->angularResolution);
  const nxr::pattern::PatternView view{p->width,      p->height,     p->data,
                                       p->referenceX, p->referenceY, p->mean};
  result.correlation = nxr::pattern::RotatedPatternCorrelation(
      fb->searchPlane.data(), image->width, region, view, fb->correlationKind, result.x, result.y,
      result.orientation);
  // No vote at all leaves nothing to compare the best cell with.
  result.score = total > 0.0f ? best / total * static_cast<float>(fb->angleCount) *
                                    static_cast<float>(w) * static_cast<float>(h)
                              : 0.0f;
  SetStatus(status, NXR_OK);
  return result;
}
