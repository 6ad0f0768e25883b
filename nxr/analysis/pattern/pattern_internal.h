// What the pattern matchers share inside the library: their family
// structures, the rotated-pattern correlation, angle wrapping and the
// edge-pixel helpers of the two feature-based matchers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nxr/analysis/pattern/ngc_fourier.h"
#include "nxr/core/tool_structure.h"
#include "nxr/pattern.h"

namespace nxr::pattern {

struct NgcMatch {
  float x;
  float y;
  float score;
};

// An edge pixel of the search image that votes: its position relative to
// the region's bottom-left corner, its edge direction and its vote weight.
struct Voter {
  int x;
  int y;
  float direction;
  float weight;
};

}  // namespace nxr::pattern

struct NGCStructure {
  nxr::RoiRecord roi;
  std::vector<float> searchPlane;
  NGCPatternStructure* pattern = nullptr;
  float matchThreshold = 0.9f;
  int grayscaleVar = 3;
  int decimation = 3;
  int correlationKind = 1;
  int matchCount = 0;
  std::vector<nxr::pattern::NgcMatch> matches;  // room for width x height
  // Work rows of the search, kept between analyses.
  std::vector<float> scores;
  std::vector<float> sums;
  nxr::pattern::PatternSpectrum spectrum;
  nxr::pattern::FourierWorkShelf fourierWork;
};

struct FBStructure {
  nxr::RoiRecord roi;
  std::vector<float> searchPlane, magnitudePlane, directionPlane;
  FBPatternStructure* pattern = nullptr;
  int grayscaleVar = 3;
  float angularResolution = 5.0f;
  float angularSearchStart = 0.0f;
  float angularSearchEnd = 0.0f;
  float minimumEdgeMagnitude = 0.3f;
  int decimation = 20;
  int gradientOperator = 0;
  int degreesForAveraging = 10;
  int optimizeForNegativeImages = 0;
  int edgeWeighting = 0;
  int correlationKind = 1;
  int accumulatorWidth = 0, accumulatorHeight = 0;
  int angleCount = 0;
  std::vector<float> accumulators;  // angleCount planes, empty until prepared
  std::vector<float> gradientYPlane, gradientXPlane;
  // Work of the voting, kept between analyses.
  std::vector<nxr::pattern::Voter> voters;
  std::vector<int> offsets;
};

struct FastFBStructure {
  nxr::RoiRecord roi;
  std::vector<float> searchPlane, magnitudePlane, directionPlane;
  FastFBPatternStructure* pattern = nullptr;
  int grayscaleVar = 3;
  float minimumEdgeMagnitude = 0.3f;
  int decimation = 20;
  int gradientOperator = 0;
  int grayscaleLevelVariationRange = 50;
  int edgeWeighting = 0;
  int correlationKind = 1;
  int orientationMethod = 0;
  int accumulatorWidth = 0, accumulatorHeight = 0;
  std::vector<float> accumulator;  // empty until prepared
  std::vector<float> gradientYPlane, gradientXPlane;
  std::vector<nxr::pattern::Voter> voters;  // work of the voting
};

namespace nxr::pattern {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// Adds or subtracts whole turns until the angle lies in [0, period).
inline float WrapAngle(float a, float period) {
  while (a < 0.0f) a += period;
  while (a >= period) a -= period;
  return a;
}

inline float DegreesToRadians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * 2.0 * 3.14159265358979323846 / 360.0);
}

// What the rotated-pattern correlation reads of a pattern.
struct PatternView {
  int width;
  int height;
  const float* data;
  float pivotX;
  float pivotY;
  float mean;  // used by the average-normalised kind only
};

// |correlation| of the pattern laid with its pivot on (x, y) and rotated by
// angle, over the pattern pixels that land inside valid; 0 when the
// normaliser is below 1e-10. plane is width x ... floats of the image.
float RotatedPatternCorrelation(const float* plane, int planeWidth,
                                const nxr::GridRegion& valid, const PatternView& pattern,
                                int correlationKind, float x, float y, float angle);

// Mean of all width x height values (0 for none).
float MeanOf(const float* data, int count);

// Greatest value of the plane inside the region (0 for an empty region).
float MaxInRegion(const float* plane, int width, const nxr::GridRegion& region);

// Grey plane, gradient magnitude and direction of a whole pattern image.
struct PatternGradient {
  std::vector<float> magnitude;
  std::vector<float> direction;
};
// data must hold the pattern's grey values; angleRange 1 wraps directions
// into [0, pi). Status of the gradient operator, or 5.
int ComputePatternGradient(ImageBuffer* pattern, int gradientOperator, const float* data,
                           int angleRange, PatternGradient* out);

// Releases the arrays of a feature-based pattern (either kind) and zeroes it.
template <typename P>
void UnloadFeaturePattern(P* pattern) {
  if (pattern->entries) {
    for (int b = 0; b < pattern->binCount; ++b) std::free(pattern->entries[b]);
  }
  std::free(pattern->entries);
  std::free(pattern->entryCounts);
  std::free(pattern->data);
  *pattern = P{};
}

// Allocates entries[b] for entryCounts[b] records of stride floats each;
// false (everything allocated freed, entries null) when memory runs out.
bool AllocateEntryTable(int binCount, const int* counts, int stride, float*** entries);

// Deep copies of the pattern structures; null when memory runs out.
NGCPatternStructure* CopyPattern(const NGCPatternStructure& source);
template <typename P>
P* CopyFeaturePattern(const P& source, int stride) {
  auto* copy = static_cast<P*>(std::malloc(sizeof(P)));
  if (!copy) return nullptr;
  *copy = source;
  copy->entryCounts = nullptr;
  copy->entries = nullptr;
  copy->data = nullptr;
  const std::size_t pixels = static_cast<std::size_t>(source.width) * source.height;
  bool ok = true;
  if (source.data && pixels > 0) {
    copy->data = static_cast<float*>(std::malloc(pixels * sizeof(float)));
    ok = copy->data != nullptr;
    if (ok) std::memcpy(copy->data, source.data, pixels * sizeof(float));
  }
  if (ok && source.entryCounts && source.binCount > 0) {
    copy->entryCounts = static_cast<int*>(std::malloc(source.binCount * sizeof(int)));
    ok = copy->entryCounts != nullptr;
    if (ok) std::memcpy(copy->entryCounts, source.entryCounts, source.binCount * sizeof(int));
    if (ok && source.entries) {
      ok = AllocateEntryTable(source.binCount, source.entryCounts, stride, &copy->entries);
      for (int b = 0; ok && b < source.binCount; ++b)
        if (source.entryCounts[b] > 0)
          std::memcpy(copy->entries[b], source.entries[b],
                      static_cast<std::size_t>(source.entryCounts[b]) * stride * sizeof(float));
    }
  }
  if (!ok) {
    UnloadFeaturePattern(copy);
    std::free(copy);
    return nullptr;
  }
  return copy;
}

// Family accessors for the common operations.
extern const nxr::ToolFamilyAccess kNgcFamily;
extern const nxr::ToolFamilyAccess kFbFamily;
extern const nxr::ToolFamilyAccess kFastFbFamily;

// What sets the two feature-based matchers apart where their code is shared.
template <typename Structure>
struct FeatureFamily;

template <>
struct FeatureFamily<FBStructure> {
  using Pattern = FBPatternStructure;
  static constexpr ToolFamily kSlot = kFbPattern;
  static constexpr int kNotPresent = NXR_NO_FB_PATTERN;
  static constexpr int kNoPattern = NXR_FB_NO_PATTERN;
  static constexpr int kEntryStride = 2;  // distance and angle to the reference point
  static constexpr float kEmptyBinWidth = 0.017453292f;
  static const nxr::ToolFamilyAccess& Access() { return kFbFamily; }
  // 1 wraps edge directions into [0, pi), so that a pattern also matches its negative.
  static int AngleRange(const FBStructure& fb) { return fb.optimizeForNegativeImages == 1 ? 1 : 0; }
};

template <>
struct FeatureFamily<FastFBStructure> {
  using Pattern = FastFBPatternStructure;
  static constexpr ToolFamily kSlot = kFastFbPattern;
  static constexpr int kNotPresent = NXR_NO_FAST_FB_PATTERN;
  static constexpr int kNoPattern = NXR_FAST_FB_NO_PATTERN;
  static constexpr int kEntryStride = 3;  // and the edge direction
  static constexpr float kEmptyBinWidth = 1.0f;
  static const nxr::ToolFamilyAccess& Access() { return kFastFbFamily; }
  static int AngleRange(const FastFBStructure&) { return 0; }
};

// The structure operations of the two feature-based matchers, written once
// over the structure type; each returns the status of the export it serves.
template <typename Structure>
struct FeatureStructureOps {
  using Pattern = typename FeatureFamily<Structure>::Pattern;
  // A new structure with work planes of the image's size and an empty pattern.
  static int Create(ImageBuffer* image);
  static int Destroy(ImageBuffer* image);
  static int Duplicate(ImageBuffer* destination, ImageBuffer* source);
  static Pattern* GetPattern(ImageBuffer* image, int* status);
  static int SetPattern(ImageBuffer* image, Pattern* pattern);
  static int UnloadPattern(ImageBuffer* image);
};
extern template struct FeatureStructureOps<FBStructure>;
extern template struct FeatureStructureOps<FastFBStructure>;

// The search steps of the two feature-based matchers, written once over the
// structure type.
template <typename Structure>
struct FeatureSearch {
  using Pattern = typename FeatureFamily<Structure>::Pattern;
  // Fills the family's entry table of a pattern whose grey values and
  // gradient are in place.
  using FileEntries = int (*)(Pattern* p, const PatternGradient& gradient, const Structure& fb);
  // Teaching: unloads the pattern, then stores size, reference point
  // (mirrored by the pattern image's coordinate flag) and grey values,
  // computes the gradient, files the entries and the mean. On failure the
  // pattern is left empty.
  static int LoadPattern(ImageBuffer* image, ImageBuffer* pattern, NXR_POINT_2Df reference,
                         FileEntries fileEntries);
  // The front of a search: the grey plane and gradient of the effective ROI
  // (*region), then the voters above the share minimumEdgeMagnitude of the
  // region's greatest magnitude (*threshold).
  static int FindVoters(ImageBuffer* image, Structure* fb, nxr::GridRegion* region,
                        float* threshold);
};
extern template struct FeatureSearch<FBStructure>;
extern template struct FeatureSearch<FastFBStructure>;

// The entry tables, with their bins: by edge direction (FB) or by grey level
// (fast FB).
int FileFbEntries(FBPatternStructure* p, const PatternGradient& g, const FBStructure& fb);
int FileFastFbEntries(FastFBPatternStructure* p, const PatternGradient& g,
                      const FastFBStructure& fb);

// The accumulator size of a search: the effective ROI's, refused when
// narrower or lower than 5.
int AccumulatorSize(const ImageBuffer* image, const nxr::RoiRecord& roi, int* width,
                    int* height);

// Correlation of the structure's pattern laid on the match.
template <typename Structure>
float MatchCorrelation(const Structure& fb, int planeWidth, const nxr::GridRegion& region,
                       const FBMatchResult& match) {
  const auto& p = *fb.pattern;
  const PatternView view{p.width, p.height, p.data, p.referenceX, p.referenceY, p.mean};
  return RotatedPatternCorrelation(fb.searchPlane.data(), planeWidth, region, view,
                                   fb.correlationKind, match.x, match.y, match.orientation);
}

// The two segments along the pattern's rotated axes through a match.
int DrawMatchAxes(ImageBuffer* destination, const FBMatchResult& result, int width, int height,
                  float referenceX, float referenceY);

}  // namespace nxr::pattern
