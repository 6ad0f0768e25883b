// The NGC search against a plain placement-by-placement evaluation of the
// score formula in double: every placement, both kinds, decimations that
// take the direct sums and the Fourier route, whole images and regions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "nxr/analysis/pattern/ngc_fourier.h"
#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/nxr_test_support.h"
#include "pattern_fixture.h"

namespace {

constexpr double kScoreTolerance = 1e-4;

// Score of the placement whose bottom-left pixel is (x0, y0) of the plane.
double ReferenceScore(const NGCStructure& ngc, int stride, int x0, int y0) {
  const NGCPatternStructure& p = *ngc.pattern;
  const int d = ngc.decimation;
  auto pixel = [&](int r, int c) -> double {
    return ngc.searchPlane[static_cast<std::size_t>(y0 + r) * stride + x0 + c];
  };
  auto value = [&](int r, int c) -> double {
    return p.data[static_cast<std::size_t>(r) * p.width + c];
  };
  double mean = 0.0, patternMean = 0.0;
  if (ngc.correlationKind != 1) {
    int samples = 0;
    for (int r = 0; r < p.height; r += d)
      for (int c = 0; c < p.width; c += d, ++samples) mean += pixel(r, c);
    mean /= samples;
    patternMean = p.mean;
  }
  double pi = 0.0, ii = 0.0, pp = 0.0;
  for (int r = 0; r < p.height; r += d)
    for (int c = 0; c < p.width; c += d) {
      const double a = value(r, c) - patternMean, b = pixel(r, c) - mean;
      pi += a * b;
      ii += b * b;
      pp += a * a;
    }
  const double norm = std::sqrt(pp * ii);
  return norm < 1e-10 ? 0.0 : std::fabs(pi) / norm;
}

nxrtest::Image NoiseImage(int w, int h, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
  for (unsigned char& v : rgb) v = static_cast<unsigned char>(byte(rng));
  nxrtest::Image image = nxrtest::MakeImage(w, h);
  EXPECT_EQ(NXR_SetImageData(image.get(), rgb.data(), w, h), 0);
  return image;
}

// Noise on the left, a nearly flat field (100 or 101) on the right: the
// transform's rounding, set by the loud half, is large beside the quiet
// windows' own spread.
nxrtest::Image LoudAndQuietImage(int w, int h, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), ripple(100, 101);
  std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grey[static_cast<std::size_t>(y) * w + x] =
          static_cast<unsigned char>(x < w / 2 ? byte(rng) : ripple(rng));
  return pattern_test::GreyImage(grey, w, h);
}

enum class Content { kNoise, kTexture, kLoudAndQuiet };

struct Scene {
  int width, height, patternWidth, patternHeight;
  bool roi;         // a random region of interest instead of the whole image
  Content content;  // texture has flat saturated patches
};

class NgcReference : public nxrtest::Library {
 protected:
  void TearDown() override {
    NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0);
    nxrtest::Library::TearDown();
  }
};

const NGCStructure& StructureOf(const nxrtest::Image& image) {
  return *static_cast<const NGCStructure*>(image->slots[nxr::kNgcPattern].structure);
}

// Small patterns and rows of few placements (direct sums), large patterns
// whose tiles hold a single placement or whose last tile is partly empty
// (Fourier route), odd tile counts, texture with flat patches, regions.
TEST_F(NgcReference, EveryScoreAgreesWithTheFormulaInDouble) {
  const Scene scenes[] = {
      {40, 30, 35, 9, false, Content::kNoise},
      {90, 40, 13, 11, false, Content::kNoise},
      {131, 50, 24, 17, false, Content::kNoise},
      {36, 20, 4, 4, false, Content::kNoise},
      {150, 70, 19, 15, true, Content::kNoise},
      {110, 90, 30, 25, true, Content::kNoise},
      {160, 120, 40, 30, false, Content::kNoise},
      {200, 150, 64, 64, false, Content::kTexture},
      {97, 65, 32, 33, false, Content::kTexture},
      {230, 170, 48, 20, true, Content::kTexture},
      {240, 100, 40, 40, false, Content::kLoudAndQuiet},
      {280, 110, 64, 64, false, Content::kLoudAndQuiet},
  };
  std::mt19937 rng(11);
  for (const Scene& scene : scenes) {
    const std::vector<unsigned char> grey = pattern_test::Texture(scene.width, scene.height, 3);
    nxrtest::Image image =
        scene.content == Content::kTexture ? pattern_test::GreyImage(grey, scene.width, scene.height)
        : scene.content == Content::kNoise ? NoiseImage(scene.width, scene.height, rng)
                                           : LoudAndQuietImage(scene.width, scene.height, rng);
    nxrtest::Image pattern =
        scene.content == Content::kTexture
            ? pattern_test::GreyImage(pattern_test::Cut(grey, scene.width, 5, 3,
                                                        scene.patternWidth, scene.patternHeight),
                                      scene.patternWidth, scene.patternHeight)
            : NoiseImage(scene.patternWidth, scene.patternHeight, rng);
    ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
    if (scene.roi) {
      std::uniform_int_distribution<int> left(0, scene.width - scene.patternWidth - 1);
      std::uniform_int_distribution<int> bottom(0, scene.height - scene.patternHeight - 1);
      const int l = left(rng), b = bottom(rng);
      std::uniform_int_distribution<int> right(l + scene.patternWidth - 1, scene.width - 1);
      std::uniform_int_distribution<int> top(b + scene.patternHeight - 1, scene.height - 1);
      const ROI roi{l, top(rng), right(rng), b};
      ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &roi), 0);
    }
    ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 0.0f), 0);
    for (int kind : {0, 1}) {
      for (int decimation : {1, 2, 3, 5, scene.patternWidth + 1}) {
        ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {decimation, kind}), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), 0);

        const NGCStructure& ngc = StructureOf(image);
        const nxr::GridRegion region = nxr::EffectiveRoi(ngc.roi, scene.width, scene.height);
        const int nx = region.right - region.left + 1 - scene.patternWidth + 1;
        const int ny = region.top - region.bottom + 1 - scene.patternHeight + 1;
        int status = -1;
        ASSERT_EQ(NXR_PatternMatchingNGCGetNumMatches(image.get(), &status), nx * ny);
        // Matches run with the column offset slowest.
        int mismatches = 0;
        for (int i = 0; i < nx; ++i)
          for (int j = 0; j < ny; ++j) {
            const double expected =
                ReferenceScore(ngc, scene.width, region.left + i, region.bottom + j);
            const float got = NXR_PatternMatchingNGCGetMatchScore(image.get(), i * ny + j, &status);
            if (!(std::fabs(got - expected) <= kScoreTolerance) && ++mismatches <= 3)
              ADD_FAILURE() << "scene " << scene.width << "x" << scene.height << " pattern "
                            << scene.patternWidth << "x" << scene.patternHeight << " kind " << kind
                            << " decimation " << decimation << " placement (" << i << ", " << j
                            << "): " << got << " instead of " << expected;
          }
        EXPECT_EQ(mismatches, 0);
      }
    }
  }
}

// The large scenes above must really have gone through the transforms, and
// small patterns and coarse decimations through the direct sums.
TEST_F(NgcReference, LargePatternsTakeTheFourierRoute) {
  EXPECT_TRUE(nxr::pattern::PreferFourier(64, 64, 1, 137, 87));
  EXPECT_TRUE(nxr::pattern::PreferFourier(64, 64, 2, 137, 87));
  EXPECT_TRUE(nxr::pattern::PreferFourier(96, 96, 3, 155, 155));
  EXPECT_TRUE(nxr::pattern::PreferFourier(64, 64, 1, 1217, 961));
  EXPECT_FALSE(nxr::pattern::PreferFourier(4, 4, 1, 33, 17));
  EXPECT_TRUE(nxr::pattern::PreferFourier(64, 64, 3, 1217, 961));
  EXPECT_FALSE(nxr::pattern::PreferFourier(64, 64, 5, 1217, 961));
  EXPECT_FALSE(nxr::pattern::PreferFourier(8, 8, 1, 1273, 1017));
}

// The Fourier route itself at any decimation, whether or not the search
// would choose it there: a plane inside a wider buffer (its stride), both
// kinds, steps that do and do not divide the pattern's sides. One kept
// spectrum serves every search, and a pattern changed in place between
// rounds must not be scored with the spectrum of its old values.
TEST_F(NgcReference, FourierRouteAgreesWithTheFormulaAtEveryDecimation) {
  const int stride = 150, width = 131, height = 97, pw = 40, ph = 30;
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> value(0.0f, 255.0f);
  std::vector<float> buffer(static_cast<std::size_t>(stride) * height);
  for (float& v : buffer) v = value(rng);
  std::vector<float> pattern(static_cast<std::size_t>(pw) * ph);
  for (float& v : pattern) v = value(rng);
  const int nx = width - pw + 1, ny = height - ph + 1;
  nxr::pattern::PatternSpectrum kept;
  nxr::pattern::FourierWorkShelf work;  // kept too: the tile size and decimation change under it
  for (int round = 0; round < 2; ++round) {
  // The second round begins with the search the first ended with, so only
  // the changed value (a sample at every step) tells the two apart.
  if (round == 1) pattern[7 * pw + 14] += 40.0f;
  const std::vector<int> decimations = round == 0 ? std::vector<int>{1, 2, 3, 4, 7} : std::vector<int>{7, 4, 3, 2, 1};
  for (int decimation : decimations) {
    for (bool direct : {round == 0 ? false : true, round == 0}) {
      double mean = 0.0;
      int samples = 0;
      for (int r = 0; r < ph; r += decimation)
        for (int c = 0; c < pw; c += decimation, ++samples) mean += pattern[r * pw + c];
      const float patternMean = static_cast<float>(mean / samples);
      std::vector<float> scores(static_cast<std::size_t>(nx) * ny, -1.0f);
      const nxr::pattern::FourierSearch search{buffer.data(), stride, pw, ph, decimation,
                                               pattern.data(), patternMean, direct, nx, ny,
                                               scores.data(), &kept, &work};
      ASSERT_EQ(nxr::pattern::ScoreThroughFourier(search), 0);
      int mismatches = 0;
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          double m = 0.0;
          if (!direct) {
            for (int r = 0; r < ph; r += decimation)
              for (int c = 0; c < pw; c += decimation) m += buffer[(j + r) * stride + i + c];
            m /= samples;
          }
          const double pm = direct ? 0.0 : patternMean;
          double pi = 0.0, ii = 0.0, pp = 0.0;
          for (int r = 0; r < ph; r += decimation)
            for (int c = 0; c < pw; c += decimation) {
              const double a = pattern[r * pw + c] - pm, b = buffer[(j + r) * stride + i + c] - m;
              pi += a * b;
              ii += b * b;
              pp += a * a;
            }
          const double expected = std::fabs(pi) / std::sqrt(pp * ii);
          const float got = scores[static_cast<std::size_t>(j) * nx + i];
          if (!(std::fabs(got - expected) <= kScoreTolerance) && ++mismatches <= 3)
            ADD_FAILURE() << "round " << round << " decimation " << decimation
                          << (direct ? " direct" : " average") << " placement (" << i << ", " << j
                          << "): " << got << " instead of " << expected;
        }
      EXPECT_EQ(mismatches, 0);
    }
  }
  }
}

// Tiles are shared out over the library's threads; the scores and the
// matches must not depend on how many there are.
TEST_F(NgcReference, ThreadCountDoesNotChangeAnyScore) {
  const int w = 420, h = 300;
  const std::vector<unsigned char> grey = pattern_test::Texture(w, h, 9);
  nxrtest::Image image = pattern_test::GreyImage(grey, w, h);
  nxrtest::Image pattern = pattern_test::GreyImage(pattern_test::Cut(grey, w, 200, 100, 48, 40), 48, 40);
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 0.0f), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {1, 0}), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
  std::vector<float> first;
  std::vector<float> firstMatches;  // x, y, score of each match in list order
  for (int threads : {1, 2, 3, 8}) {
    ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, w, h, nullptr, 0), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), 0);
    const auto& ngc = StructureOf(image);
    const std::vector<float>& scores = ngc.scores;
    std::vector<float> matches;
    for (int k = 0; k < ngc.matchCount; ++k) {
      const auto& m = ngc.matches[static_cast<std::size_t>(k)];
      matches.insert(matches.end(), {m.x, m.y, m.score});
    }
    if (first.empty()) {
      first = scores;
      firstMatches = matches;
      ASSERT_GT(firstMatches.size(), 3u * 1000);  // threshold 0: many matches to order
      continue;
    }
    ASSERT_EQ(scores.size(), first.size());
    EXPECT_EQ(std::memcmp(scores.data(), first.data(), first.size() * sizeof(float)), 0)
        << threads << " threads";
    ASSERT_EQ(matches.size(), firstMatches.size()) << threads << " threads";
    EXPECT_EQ(std::memcmp(matches.data(), firstMatches.data(), matches.size() * sizeof(float)), 0)
        << "match list with " << threads << " threads";
  }
  int status = -1;
  const int best = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image.get(), &status);
  const NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(image.get(), best, &status);
  EXPECT_NEAR(at.x, 200.0f, 0.5f);
  EXPECT_NEAR(at.y, 100.0f, 0.5f);
}

// The list of matches as it was gathered: sixteen columns at a time, column
// offset slowest, each placement at or above the threshold with the
// three-point peak offsets of its scores, written here plainly from the
// scores as the reference for the list written in place.
float ReferencePeakOffset(float a, float b, float c) {
  if (a > b || c > b) return 0.0f;
  if (a == b && b == c) return 0.0f;
  if (a == b) return -0.5f;
  if (b == c) return 0.5f;
  const float curvature = (a + c) * 0.5f - b;
  if (std::fabs(curvature) < 1e-10f) return 0.0f;
  const float offset = -((c - a) * 0.5f) / (2.0f * curvature);
  return (offset < -1.0f || offset > 1.0f) ? 0.0f : offset;
}

std::vector<float> ReferenceMatches(const NGCStructure& ngc, int left, int bottom, int nx, int ny) {
  auto at = [&](int i, int j) { return ngc.scores[static_cast<std::size_t>(j) * nx + i]; };
  std::vector<float> out;
  for (int i0 = 0; i0 < nx; i0 += 16)
    for (int i = i0; i < std::min(i0 + 16, nx); ++i)
      for (int j = 0; j < ny; ++j) {
        const float s = at(i, j);
        if (!(s >= ngc.matchThreshold)) continue;
        const float dx = (i > 0 && i < nx - 1) ? ReferencePeakOffset(at(i - 1, j), s, at(i + 1, j)) : 0.0f;
        const float dy = (j > 0 && j < ny - 1) ? ReferencePeakOffset(at(i, j - 1), s, at(i, j + 1)) : 0.0f;
        out.insert(out.end(), {static_cast<float>(left + i) + dx, static_cast<float>(bottom + j) + dy, s});
      }
  return out;
}

// Thresholds that list every placement, about half of them, and a few; a
// region whose placements do not fill the last block of sixteen columns,
// and one wide enough for several groups of sixteen blocks (read a group at
// a time, row by row); one thread and three.
TEST_F(NgcReference, MatchListIsThePlainListOfTheScores) {
  const int w = 700, h = 160;
  const std::vector<unsigned char> grey = pattern_test::Texture(w, h, 4);
  nxrtest::Image image = pattern_test::GreyImage(grey, w, h);
  nxrtest::Image pattern = pattern_test::GreyImage(pattern_test::Cut(grey, w, 120, 60, 40, 24), 40, 24);
  const ROI narrow{13, 150, 13 + 40 + 16 * 9 + 6, 9};  // 151 columns of placements
  const ROI wide{0, 90, w - 1, 50};                     // 661 columns, 42 blocks
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {1, 0}), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
  for (const ROI& roi : {narrow, wide}) {
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &roi), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
  const int nx = roi.right - roi.left + 1 - 40 + 1, ny = roi.top - roi.bottom + 1 - 24 + 1;
  for (int threads : {1, 3})
    for (float threshold : {0.0f, 0.3f, 0.8f}) {
      SCOPED_TRACE(testing::Message() << nx << " columns, " << threads << " threads, threshold " << threshold);
      ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, w, h, nullptr, 0), 0);
      ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), threshold), 0);
      ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), 0);
      const NGCStructure& ngc = StructureOf(image);
      const std::vector<float> expected = ReferenceMatches(ngc, roi.left, roi.bottom, nx, ny);
      ASSERT_GT(expected.size(), 0u);
      if (threshold == 0.0f) {
        ASSERT_EQ(expected.size(), 3u * nx * ny);
      }
      std::vector<float> listed;
      for (int k = 0; k < ngc.matchCount; ++k) {
        const auto& m = ngc.matches[static_cast<std::size_t>(k)];
        listed.insert(listed.end(), {m.x, m.y, m.score});
      }
      ASSERT_EQ(listed.size(), expected.size());
      EXPECT_EQ(std::memcmp(listed.data(), expected.data(), listed.size() * sizeof(float)), 0);
    }
  }
}

// Placements whose windows are nearly flat beside loud ones elsewhere in
// their tile cannot be scored through the transform within the bound; they
// are summed directly, several side by side, and each must come out as the
// plain sum of the formula in double, placement by placement, to the bit.
// Half the image is quiet, so such placements fill whole rows of a tile and
// a group of them runs on from one row to the next.
TEST_F(NgcReference, PlacementsSummedDirectlyAreThePlainFormulaToTheBit) {
  const int w = 300, h = 110, pw = 64, ph = 64;
  std::mt19937 rng(5);
  nxrtest::Image image = LoudAndQuietImage(w, h, rng);
  nxrtest::Image pattern = NoiseImage(pw, ph, rng);
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 0.0f), 0);
  for (int decimation : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "decimation " << decimation);
    ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {decimation, 0}), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), 0);
    const NGCStructure& ngc = StructureOf(image);
    const int nx = w - pw + 1, ny = h - ph + 1;
    ASSERT_TRUE(nxr::pattern::PreferFourier(pw, ph, decimation, nx, ny));
    int quiet = 0, mismatches = 0;
    for (int i = w / 2; i < nx; ++i)
      for (int j = 0; j < ny; ++j, ++quiet) {
        const float expected = static_cast<float>(ReferenceScore(ngc, w, i, j));
        const float got = ngc.scores[static_cast<std::size_t>(j) * nx + i];
        if (got != expected && ++mismatches <= 3)
          ADD_FAILURE() << "placement (" << i << ", " << j << "): " << got << " instead of " << expected;
      }
    EXPECT_GT(quiet, 80 * ny);
    EXPECT_EQ(mismatches, 0);
  }
}

// The highest-scoring match as the plain scan finds it: the first place of
// a score above every one before it, so the first of equal scores, no NaN
// ever taken, and 0 for a list that opens with a NaN.
int PlainHighest(const std::vector<float>& scores) {
  int best = 0;
  for (int k = 1; k < static_cast<int>(scores.size()); ++k)
    if (scores[static_cast<std::size_t>(k)] > scores[static_cast<std::size_t>(best)]) best = k;
  return best;
}

TEST_F(NgcReference, HighestScoreIsThePlainScansFirstGreatest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<float>> lists = {
      {0.4f},
      {0.2f, 0.9f, 0.9f},
      {0.9f, 0.1f, 0.9f},
      {nan, 0.5f, 0.9f},
      {0.3f, nan, 0.8f, nan},
      {-0.0f, 0.0f, -0.0f},
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      // The greatest twice, eight apart and one apart, around the eighth.
      {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.7f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.7f},
      {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.7f, 0.7f, 0.2f},
  };
  // Every length up to forty and a long list, of few distinct scores so
  // that most are tied, now and then a NaN.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int n : {2, 5, 7, 8, 9, 15, 16, 17, 23, 31, 40, 100003}) {
    for (int round = 0; round < 4; ++round) {
      std::vector<float> list(static_cast<std::size_t>(n));
      for (float& v : list) {
        const int p = pick(rng);
        v = p == 9 && round % 2 ? nan : 0.1f * static_cast<float>(p % 4);
      }
      lists.push_back(list);
    }
  }
  nxrtest::Image image = nxrtest::MakeImage(400, 300);
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
  auto& ngc = *static_cast<NGCStructure*>(image->slots[nxr::kNgcPattern].structure);
  for (const std::vector<float>& scores : lists) {
    ASSERT_LE(scores.size(), ngc.matches.size());
    for (std::size_t k = 0; k < scores.size(); ++k) ngc.matches[k] = {static_cast<float>(k), 0.0f, scores[k]};
    ngc.matchCount = static_cast<int>(scores.size());
    int status = -1;
    EXPECT_EQ(NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image.get(), &status), PlainHighest(scores))
        << scores.size() << " scores opening " << scores[0];
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
