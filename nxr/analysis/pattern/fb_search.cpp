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
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

using nxr::SetStatus;
using nxr::pattern::kFbFamily;
using FBSearch = nxr::pattern::FeatureSearch<FBStructure>;

int NXR_FBPatternMatchingLoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                     NXR_POINT_2Df referencePoint) try {
  return FBSearch::LoadPattern(image, pattern, referencePoint, nxr::pattern::FileFbEntries);
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingPrepareAnalysis(ImageBuffer* image) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  int w = 0, h = 0;
  if (const int s = nxr::pattern::AccumulatorSize(image, fb->roi, &w, &h)) return s;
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
} NXR_CATCH_AS_STATUS

FBMatchResult NXR_FBPatternMatchingCarryOutAnalysis(ImageBuffer* image, int* status) try {
  const FBMatchResult none{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto fail = [&](int code) {
    SetStatus(status, code);
    return none;
  };
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return fail(s);
  if (fb->accumulators.empty() || fb->searchPlane.empty()) return fail(NXR_NO_FB_PATTERN);
  const FBPatternStructure* p = fb->pattern;
  if (!p || !p->data || !p->entryCounts || !p->entries) return fail(NXR_FB_NO_PATTERN);
  const float* sine = nxr::SineTable();
  const float* cosine = nxr::CosineTable();
  if (!sine || !cosine) return fail(NXR_TABLES_NOT_BUILT);

  nxr::GridRegion region;
  float threshold = 0.0f;
  if (const int s = FBSearch::FindVoters(image, fb, &region, &threshold)) return fail(s);
  try {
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

  const float period = nxr::pattern::FeatureFamily<FBStructure>::AngleRange(*fb) == 1
                           ? nxr::pattern::kPi
                           : nxr::pattern::kTwoPi;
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
  result.correlation = nxr::pattern::MatchCorrelation(*fb, image->width, region, result);
  // No vote at all leaves nothing to compare the best cell with.
  result.score = total > 0.0f ? best / total * static_cast<float>(fb->angleCount) *
                                    static_cast<float>(w) * static_cast<float>(h)
                              : 0.0f;
  SetStatus(status, NXR_OK);
  return result;
} NXR_CATCH_INTO(status)
