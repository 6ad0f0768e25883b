// What the FB and fast FB searches share: teaching up to and including the
// entry table, the accumulator size, and the front of an analysis (grey
// plane, gradient and the edge pixels that vote).
#include <cmath>
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/grayscale.h"
#include "nxr/kernels/gradient.h"

namespace nxr::pattern {
namespace {

// The edge pixels of the region that vote: magnitude above threshold, the
// first and then every decimation-th in visiting order (rows from the
// bottom, columns from the left). Their directions are also written to
// directionPlane. angleRange 1 wraps directions into [0, pi).
void CollectVoters(const float* magnitude, const float* gy, const float* gx, float* directionPlane,
                   int width, const nxr::GridRegion& region, float threshold, int decimation,
                   int uniformWeight, int angleRange, std::vector<Voter>* voters) {
  voters->clear();
  const float period = angleRange == 1 ? kPi : kTwoPi;
  // Starting at the full step lets the first edge pixel vote.
  int counter = decimation;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * width;
    for (int x = region.left; x <= region.right; ++x) {
      const float m = magnitude[row + x];
      // The comparison is strict, so an image without gradient, whose threshold is 0, yields no
      // voters. NaN magnitudes are skipped too.
      if (!(m > threshold)) continue;
      if (counter < decimation) {
        ++counter;
        continue;
      }
      // With decimation 3 the counter goes 1, 2, 3 over the skipped pixels, so edge pixels 1, 4, 7
      // and so on vote. It runs on across row ends and counts edge pixels alone.
      counter = 1;
      const float beta = WrapAngle(std::atan2(gx[row + x], gy[row + x]), period);
      // Pixels that do not vote keep what the plane held before, so it is meaningful at the
      // voters' positions only.
      directionPlane[row + x] = beta;
      // Positions are relative to the region's corner, to match accumulator cells: with left at
      // 100, column 120 is stored as 20. The analysis adds the corner back to its result.
      voters->push_back(Voter{x - region.left, y - region.bottom, beta,
                              uniformWeight == 1 ? 1.0f : m});
    }
  }
}

// Fills the pattern's entry table from its gradient: edge pixels are those
// of magnitude at least the threshold; key(index) gives an edge pixel's bin.
template <typename P, typename Key, typename Fill>
int BuildEntryTable(P* p, const PatternGradient& g, float minimumEdgeMagnitude, int stride,
                    Key&& key, Fill&& fill) {
  const int pixels = p->width * p->height;
  // The counts must start at zero because they are incremented below. On a later failure this
  // array is left to LoadPattern, which unloads the whole pattern.
  p->entryCounts =
      static_cast<int*>(std::calloc(static_cast<std::size_t>(p->binCount), sizeof(int)));
  if (!p->entryCounts) return NXR_OUT_OF_MEMORY;
  float greatest = 0.0f;
  for (int k = 0; k < pixels; ++k) greatest = std::fmax(greatest, std::fabs(g.magnitude[k]));
  // With a greatest magnitude of 80 and a setting of 0.25, pixels from 20 upwards are filed. In a
  // flat pattern t is 0 and every pixel passes, unlike in CollectVoters, where the test is strict.
  const float t = greatest * minimumEdgeMagnitude;
  // Only the pixels that are filed below are counted, so every counted
  // entry is written.
  for (int k = 0; k < pixels; ++k)
    if (std::fabs(g.magnitude[k]) >= t) ++p->entryCounts[key(k)];
  if (!AllocateEntryTable(p->binCount, p->entryCounts, stride, &p->entries))
    return NXR_OUT_OF_MEMORY;
  // Next free entry of each bin. The second pass must use the same test and key as the counting
  // pass, or a bin would be written past its end.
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
      // Entries lie packed in their bin: with a stride of 2 the third entry starts at float 4.
      float* e = p->entries[bin] + static_cast<std::ptrdiff_t>(filled[bin]++) * stride;
      // The vector runs from the edge pixel to the reference point, so adding it to a voter gives
      // a candidate position. For reference (10, 10) and pixel (7, 6) it is (3, 4), stored as
      // length 5 and angle atan2(4, 3). In polar form a rotation is a mere addition to the angle.
      const float dx = p->referenceX - static_cast<float>(c);
      const float dy = p->referenceY - static_cast<float>(r);
      e[0] = std::sqrt(dx * dx + dy * dy);
      e[1] = std::atan2(dy, dx);
      fill(e, k);
    }
  return NXR_OK;
}

}  // namespace

int FileFbEntries(FBPatternStructure* p, const PatternGradient& g, const FBStructure& fb) {
  const int angleRange = FeatureFamily<FBStructure>::AngleRange(fb);
  // Both cases give bins one degree wide; the half-turn range simply needs half as many.
  p->binCount = angleRange == 1 ? 180 : 360;
  p->binWidth = static_cast<float>(angleRange == 1 ? 3.14159265358979323846 / 180.0
                                                   : 2.0 * 3.14159265358979323846 / 360.0);
  auto key = [p, &g](int k) {
    // The clamp keeps a direction that rounds up to the end of the range in the last bin: a
    // quotient of 360.0 goes to bin 359.
    const int bin = static_cast<int>(g.direction[k] / p->binWidth);
    return bin < 0 ? 0 : (bin >= p->binCount ? p->binCount - 1 : bin);
  };
  // Length and angle are the whole FB entry, so the fill step has nothing to add.
  return BuildEntryTable(p, g, fb.minimumEdgeMagnitude, FeatureFamily<FBStructure>::kEntryStride,
                         key, [](float*, int) {});
}

int FileFastFbEntries(FastFBPatternStructure* p, const PatternGradient& g,
                      const FastFBStructure& fb) {
  p->binCount = 256;
  p->binWidth = 1.0f;
  auto key = [p](int k) {
    const float level = p->data[k] / p->binWidth;
    return level < 0.0f ? 0 : (level >= 255.0f ? 255 : static_cast<int>(level));
  };
  return BuildEntryTable(p, g, fb.minimumEdgeMagnitude,
                         FeatureFamily<FastFBStructure>::kEntryStride, key,
                         [&g](float* e, int k) { e[2] = g.direction[k]; });
}

template <typename Structure>
int FeatureSearch<Structure>::LoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                          NXR_POINT_2Df reference, FileEntries fileEntries) {
  using Family = FeatureFamily<Structure>;
  if (const int s = nxr::CheckImage(image)) return s;
  if (!pattern || pattern->width < 1 || pattern->height < 1) return Family::kNoPattern;
  Structure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, Family::Access(), &fb)) return s;
  Pattern* p = fb->pattern;
  if (!p) return Family::kNotPresent;
  // From here the earlier pattern is gone, even if teaching fails further down.
  UnloadFeaturePattern(p);
  p->width = pattern->width;
  p->height = pattern->height;
  p->referenceX = reference.x;
  // BuildEntryTable subtracts row indices from this value, so it must be in the grid's row
  // numbering.
  p->referenceY = nxr::GridRow(pattern, reference.y);
  const std::size_t pixels = static_cast<std::size_t>(p->width) * p->height;
  p->data = static_cast<float*>(std::calloc(pixels, sizeof(float)));
  int s = p->data ? NXR_OK : NXR_OUT_OF_MEMORY;
  PatternGradient gradient;
  if (s == NXR_OK) {
    // The fields are left, top, right and bottom, all inclusive: a 64 by 48 pattern gives 0, 47,
    // 63, 0.
    const ROI whole{0, p->height - 1, p->width - 1, 0};
    ConvertRoiToGrayscalePlane(pattern, fb->grayscaleVar, p->data, &whole);
    s = ComputePatternGradient(pattern, fb->gradientOperator, p->data, Family::AngleRange(*fb),
                               &gradient);
  }
  if (s == NXR_OK) s = fileEntries(p, gradient, *fb);
  // The one place that cleans up after a failed step, so a half-built table never stays in the
  // structure.
  if (s != NXR_OK) {
    UnloadFeaturePattern(p);
    return s;
  }
  p->mean = fb->correlationKind == 1 ? 0.0f : MeanOf(p->data, p->width * p->height);
  return NXR_OK;
}

// Leaves the voters in fb->voters and returns the region and threshold for the later steps. The
// threshold is relative to the strongest gradient inside the region, so moving the ROI can change
// which pixels vote. The steps depend on each other: the gradient reads the grey plane, and the
// voters read the gradient planes.
template <typename Structure>
int FeatureSearch<Structure>::FindVoters(ImageBuffer* image, Structure* fb,
                                         nxr::GridRegion* region, float* threshold) {
  *region = nxr::EffectiveRoi(fb->roi, image->width, image->height);
  const ROI roi{region->left, region->top, region->right, region->bottom};
  if (const int s = ConvertRoiToGrayscalePlane(image, fb->grayscaleVar, fb->searchPlane.data(),
                                               &roi))
    return s;
  const int angleRange = FeatureFamily<Structure>::AngleRange(*fb);
  const GradientPlanes planes{fb->magnitudePlane.data(), nullptr, fb->gradientYPlane.data(),
                              fb->gradientXPlane.data(), 0, 1};
  if (const int s = ComputeGradient(fb->gradientOperator, image, roi, planes,
                                    fb->searchPlane.data(), angleRange))
    return s;
  *threshold = MaxInRegion(fb->magnitudePlane.data(), image->width, *region) *
               fb->minimumEdgeMagnitude;
  try {
    CollectVoters(fb->magnitudePlane.data(), fb->gradientYPlane.data(), fb->gradientXPlane.data(),
                  fb->directionPlane.data(), image->width, *region, *threshold, fb->decimation,
                  fb->edgeWeighting, angleRange, &fb->voters);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  return NXR_OK;
}

// The member templates are defined in this source file, so other files can link to them only
// through these instantiations.
template struct FeatureSearch<FBStructure>;
template struct FeatureSearch<FastFBStructure>;

// One cell per pixel of the effective region, whose bounds are inclusive: columns 10 to 14 give
// width 5, the least accepted. Both sizes are written even when the region is refused, and the
// width is judged first.
int AccumulatorSize(const ImageBuffer* image, const nxr::RoiRecord& roi, int* width,
                    int* height) {
  const nxr::GridRegion region = nxr::EffectiveRoi(roi, image->width, image->height);
  *width = std::abs(region.right - region.left) + 1;
  *height = std::abs(region.top - region.bottom) + 1;
  if (*width < 5) return NXR_PATTERN_ROI_TOO_NARROW;
  if (*height < 5) return NXR_PATTERN_ROI_TOO_LOW;
  return NXR_OK;
}

}  // namespace nxr::pattern
