// The NGC search against a plain placement-by-placement computation of the
// same scores: every placement sums its samples one by one in the pattern's
// order, so the search must give the very same floats whatever blocks of
// placements it works in.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/nxr_test_support.h"

namespace {

// Score of the placement whose bottom-left pixel is (x0, y0) of the plane.
float ReferenceScore(const NGCStructure& ngc, int stride, int x0, int y0) {
  const NGCPatternStructure& p = *ngc.pattern;
  const int d = ngc.decimation;
  auto pixel = [&](int r, int c) {
    return ngc.searchPlane[static_cast<std::size_t>(y0 + r) * stride + x0 + c];
  };
  auto value = [&](int r, int c) { return p.data[static_cast<std::size_t>(r) * p.width + c]; };
  if (ngc.correlationKind == 1) {
    float patternSquares = 0.0f, pi = 0.0f, ii = 0.0f;
    for (int r = 0; r < p.height; r += d)
      for (int c = 0; c < p.width; c += d) {
        patternSquares += value(r, c) * value(r, c);
        pi += value(r, c) * pixel(r, c);
        ii += pixel(r, c) * pixel(r, c);
      }
    const float norm = std::sqrt(patternSquares * ii);
    return norm < 1e-10f ? 0.0f : std::fabs(pi) / norm;
  }
  float spread = 0.0f, sum = 0.0f;
  int samples = 0;
  for (int r = 0; r < p.height; r += d)
    for (int c = 0; c < p.width; c += d, ++samples) {
      spread += (value(r, c) - p.mean) * (value(r, c) - p.mean);
      sum += pixel(r, c);
    }
  const float mean = sum / static_cast<float>(samples);
  float pi = 0.0f, ii = 0.0f;
  for (int r = 0; r < p.height; r += d)
    for (int c = 0; c < p.width; c += d) {
      const float a = value(r, c) - p.mean;
      const float b = pixel(r, c) - mean;
      pi += a * b;
      ii += b * b;
    }
  const float norm = std::sqrt(ii) * std::sqrt(spread);
  return norm < 1e-10f ? 0.0f : std::fabs(pi) / norm;
}

nxrtest::Image NoiseImage(int w, int h, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
  for (unsigned char& v : rgb) v = static_cast<unsigned char>(byte(rng));
  nxrtest::Image image = nxrtest::MakeImage(w, h);
  EXPECT_EQ(NXR_SetImageData(image.get(), rgb.data(), w, h), 0);
  return image;
}

struct Scene {
  int width, height, patternWidth, patternHeight;
  bool roi;  // a random region of interest instead of the whole image
};

class NgcReference : public nxrtest::Library {};

// Rows of fewer than 8 placements, fewer than 32, one over 32, one over 64,
// and widths that leave other remainders; the smallest pattern; regions.
TEST_F(NgcReference, EveryScoreHasTheBitsOfAPlacementByPlacementSum) {
  const Scene scenes[] = {
      {40, 30, 35, 9, false},  {60, 30, 41, 7, false},  {90, 40, 13, 11, false},
      {131, 50, 24, 17, false}, {72, 60, 8, 20, false},  {36, 20, 4, 4, false},
      {150, 70, 19, 15, true},  {110, 90, 30, 25, true},
  };
  std::mt19937 rng(11);
  for (const Scene& scene : scenes) {
    nxrtest::Image image = NoiseImage(scene.width, scene.height, rng);
    nxrtest::Image pattern = NoiseImage(scene.patternWidth, scene.patternHeight, rng);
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
      for (int decimation : {1, 2, 3, 4, 5, scene.patternWidth + 1}) {
        ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {decimation, kind}), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
        ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), 0);

        const auto& ngc =
            *static_cast<const NGCStructure*>(image->slots[nxr::kNgcPattern].structure);
        const nxr::GridRegion region =
            nxr::EffectiveRoi(ngc.roi, scene.width, scene.height);
        const int nx = region.right - region.left + 1 - scene.patternWidth + 1;
        const int ny = region.top - region.bottom + 1 - scene.patternHeight + 1;
        int status = -1;
        ASSERT_EQ(NXR_PatternMatchingNGCGetNumMatches(image.get(), &status), nx * ny);
        // Matches run with the column offset slowest.
        int mismatches = 0;
        for (int i = 0; i < nx; ++i)
          for (int j = 0; j < ny; ++j) {
            const float expected =
                ReferenceScore(ngc, scene.width, region.left + i, region.bottom + j);
            const float got = NXR_PatternMatchingNGCGetMatchScore(image.get(), i * ny + j, &status);
            if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(expected) &&
                ++mismatches <= 3)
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

}  // namespace
