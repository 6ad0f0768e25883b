/*
 * Checks the correlation coefficient at a single position and the two feature-based searches, the
 * general one and the fast one, on synthetic grey images. The coefficient is tested on a pattern
 * cut out of its own image, where the answer is known. Both searches follow the same order of
 * calls: create the structure, set the parameters, load the pattern with its reference point,
 * prepare, then carry out the analysis. They look for a notched rectangle drawn at a known centre
 * and angle, so the result can be compared with the drawing.
 */
#include <cmath>

#include "pattern_fixture.h"

namespace {

using pattern_test::Cut;
using pattern_test::GreyImage;
using pattern_test::Texture;

class Correlation : public nxrtest::Library {};

TEST_F(Correlation, CutOutPatternAtItsCentre) {
  const std::vector<unsigned char> g = Texture(40, 30, 3);
  nxrtest::Image image = GreyImage(g, 40, 30);
  nxrtest::Image pattern = GreyImage(Cut(g, 40, 10, 8, 9, 7), 9, 7);
  std::vector<unsigned char> inverted(g);
  for (auto& v : inverted) v = static_cast<unsigned char>(255 - v);
  nxrtest::Image negative = GreyImage(inverted, 40, 30);
  const NXR_POINT_2Df centre{14.0f, 11.0f};  // 10 + 9/2, 8 + 7/2
  int status = -1;
  for (int kind : {0, 1}) {
    EXPECT_NEAR(NXR_ComputeCorrelationCoefficient(image.get(), pattern.get(), 3, kind, centre, 0.0f, &status), 1.0f, 1e-5);
    EXPECT_EQ(status, 0);
  }
  // Inverting the grey values turns the correlation into -1, so the expected 1 shows that kind 0
  // returns the magnitude.
  EXPECT_NEAR(NXR_ComputeCorrelationCoefficient(negative.get(), pattern.get(), 3, 0, centre, 0.0f, &status), 1.0f, 1e-5);
  // A flat pattern (9 * 7 = 63 equal pixels) has no spread about its average, which would make the
  // quotient 0 / 0; the result has to be 0.
  nxrtest::Image flat = GreyImage(std::vector<unsigned char>(63, 90), 9, 7);
  EXPECT_EQ(NXR_ComputeCorrelationCoefficient(image.get(), flat.get(), 3, 0, centre, 0.0f, &status), 0.0f);
}

TEST_F(Correlation, Refusals) {
  nxrtest::Image image = nxrtest::MakeImage(8, 8);
  nxrtest::Image pattern = nxrtest::MakeImage(5, 4);
  int status = -1;
  // Only the status is checked. The pixels were never set, so the returned coefficient has no
  // expected value.
  NXR_ComputeCorrelationCoefficient(image.get(), pattern.get(), 3, 1, {2.9f, 3.0f}, 0.0f, &status);
  EXPECT_EQ(status, 0);
  // With the pattern's left edge at 5 - 5 / 2 = 3 it would cover columns 3 to 7. Reaching the
  // image's last column, 7, is already refused.
  NXR_ComputeCorrelationCoefficient(image.get(), pattern.get(), 3, 1, {5.0f, 3.0f}, 0.0f, &status);
  EXPECT_EQ(status, 15);
  for (int kind : {-1, 2}) {
    NXR_ComputeCorrelationCoefficient(image.get(), pattern.get(), 3, kind, {2.9f, 3.0f}, 0.0f, &status);
    EXPECT_EQ(status, 15);
  }
  NXR_ComputeCorrelationCoefficient(image.get(), pattern.get(), 9, 1, {2.9f, 3.0f}, 0.0f, &status);
  EXPECT_EQ(status, 40);
}

TEST_F(Correlation, MatchRecordAccessors) {
  int status = -1;
  FBMatchResult r{10.0f, 100.0f, 3.14159265f / 2, 2.0f, 0.5f};
  // The record holds radians and the accessor returns degrees. Negative angles stay negative: -0.1
  // gives -5.7296, not 354.27.
  EXPECT_NEAR(NXR_FBPatternMatchingGetMatchOrientation(&r, &status), 90.0f, 1e-4);
  r.orientation = -0.1f;
  EXPECT_NEAR(NXR_FastFBPatternMatchingGetMatchOrientation(&r, &status), -5.7296f, 1e-3);
  nxrtest::Image image = nxrtest::MakeImage(16, 480);
  EXPECT_EQ(NXR_FBPatternMatchingGetMatchCoords(image.get(), &r, &status).y, 100.0f);
  NXR_SetImageCoordinateSystemFlag(image.get(), 1);
  // With the flag set, y is counted from the opposite edge: 480 - 1 - 100 = 379. The record itself
  // is unchanged.
  EXPECT_EQ(NXR_FBPatternMatchingGetMatchCoords(image.get(), &r, &status).y, 379.0f);
}

// A bright rectangle with a notch: edges in every direction, no symmetry.
nxrtest::Image Shape(int w, int h, float cx, float cy, float angleDeg) {
  const float a = angleDeg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  std::vector<unsigned char> g(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Turns the pixel's offset from the centre back by the angle, giving u along the shape and v
      // across it. The tests below can then use fixed limits, and the shape appears rotated by
      // angleDeg about (cx, cy).
      const float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
      const bool body = std::fabs(u) < 14 && std::fabs(v) < 8;
      // Removes one quarter near a corner. Without it the rectangle would look the same after half
      // a turn and its orientation would be ambiguous.
      const bool notch = u > 4 && u < 14 && v > 0;
      g[static_cast<std::size_t>(y) * w + x] = body && !notch ? 200 : 40;
    }
  return GreyImage(g, w, h);
}

class FeatureBased : public nxrtest::Library {};

TEST_F(FeatureBased, RotationCountFromRange) {
  nxrtest::Image image = nxrtest::MakeImage(32, 32);
  ASSERT_EQ(NXR_FBPatternMatchingCreateStructure(image.get()), 0);
  int status = -1;
  NXR_FBPatternMatchingCarryOutAnalysis(image.get(), &status);
  EXPECT_EQ(status, NXR_NO_FB_PATTERN);
  // The limits must lie strictly between -180 and 180.
  EXPECT_EQ(NXR_FBPatternMatchingSetAngularSearchRange(image.get(), {-180.0f, 180.0f}), 15);
  EXPECT_EQ(NXR_FBPatternMatchingSetAngularSearchRange(image.get(), {-179.9f, 179.9f}), 0);
  ROI narrow{0, 20, 3, 0};
  // Columns 0 to 3 are accepted as a region here; the width is refused only when the analysis is
  // prepared. No pattern is loaded at that point either, so the width error takes precedence.
  ASSERT_EQ(NXR_FBPatternMatchingSetROI(image.get(), &narrow), 0);
  EXPECT_EQ(NXR_FBPatternMatchingPrepareAnalysis(image.get()), NXR_PATTERN_ROI_TOO_NARROW);
  nxrtest::Image fast = nxrtest::MakeImage(32, 32);
  ASSERT_EQ(NXR_FastFBPatternMatchingCreateStructure(fast.get()), 0);
  NXR_FastFBPatternMatchingCarryOutAnalysis(fast.get(), &status);
  EXPECT_EQ(status, NXR_NO_FAST_FB_PATTERN);
  nxrtest::Image bare = nxrtest::MakeImage(8, 8);
  // This image never got a structure, which is what status 165 reports.
  NXR_FastFBPatternMatchingGetROIFlag(bare.get(), &status);
  EXPECT_EQ(status, 165);
}

TEST_F(FeatureBased, FindsARotatedPattern) {
  nxrtest::Image pattern = Shape(48, 40, 24.0f, 20.0f, 0.0f);
  nxrtest::Image scene = Shape(120, 100, 70.0f, 45.0f, 20.0f);
  ASSERT_EQ(NXR_FBPatternMatchingCreateStructure(scene.get()), 0);
  FBCalculationParams p{0.3f, 1, 0, 10, 0, 0, 1};
  ASSERT_EQ(NXR_FBPatternMatchingSetCalculationParams(scene.get(), &p), 0);
  // The reference point is the centre of the shape in the pattern, so the match coordinates should
  // be the centre drawn in the scene, (70, 45).
  ASSERT_EQ(NXR_FBPatternMatchingLoadPattern(scene.get(), pattern.get(), {24.0f, 20.0f}), 0);
  ASSERT_EQ(NXR_FBPatternMatchingSetAngularSearchRange(scene.get(), {-30.0f, 30.0f}), 0);
  // Steps of 5 from -30 include the true angle, -30 + 10 * 5 = 20. The check on the orientation
  // allows one step of error.
  ASSERT_EQ(NXR_FBPatternMatchingSetAngularResolution(scene.get(), 5.0f), 0);
  ASSERT_EQ(NXR_FBPatternMatchingPrepareAnalysis(scene.get()), 0);
  int status = -1;
  const FBMatchResult r = NXR_FBPatternMatchingCarryOutAnalysis(scene.get(), &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(r.x, 70.0f, 1.0f);
  EXPECT_NEAR(r.y, 45.0f, 1.0f);
  EXPECT_NEAR(NXR_FBPatternMatchingGetMatchOrientation(&r, &status), 20.0f, 5.0f);
  EXPECT_GT(r.correlation, 0.8f);
}

TEST_F(FeatureBased, FastFindsAnUnrotatedPatternWithEveryMethod) {
  nxrtest::Image pattern = Shape(48, 40, 24.0f, 20.0f, 0.0f);
  nxrtest::Image scene = Shape(120, 100, 60.0f, 50.0f, 0.0f);
  for (int method : {0, 1, 2}) {
    ASSERT_EQ(NXR_FastFBPatternMatchingCreateStructure(scene.get()), 0);
    FastFBCalculationParams p{0.3f, 1, 0, 50, 1, 1, method};
    ASSERT_EQ(NXR_FastFBPatternMatchingSetCalculationParams(scene.get(), &p), 0);
    ASSERT_EQ(NXR_FastFBPatternMatchingLoadPattern(scene.get(), pattern.get(), {24.0f, 20.0f}), 0);
    ASSERT_EQ(NXR_FastFBPatternMatchingPrepareAnalysis(scene.get()), 0);
    int status = -1;
    const FBMatchResult r = NXR_FastFBPatternMatchingCarryOutAnalysis(scene.get(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(r.x, 60.0f, 1.0f) << method;
    EXPECT_NEAR(r.y, 50.0f, 1.0f) << method;
    // The voters' axis rests on the pixels whose votes land exactly on the
    // peak cell, a lopsided subset when offsets truncate: a coarser estimate.
    EXPECT_NEAR(r.orientation, 0.0f, method == 1 ? 0.4f : 0.05f) << method;
    // The scene is shared by all three rounds, so its structure is removed before the next round
    // creates one with another method.
    ASSERT_EQ(NXR_FastFBPatternMatchingDestroyStructure(scene.get()), 0);
  }
}

}  // namespace
