// Walks whose parameters would take them far beyond the image (a radius
// from a circle fitted to nearly collinear points, an end angle far past
// the start, a ROI of the whole int range) end quickly and draw exactly
// the image's part of what they describe.
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "draw_fixture.h"

namespace {

using BoundedWalks = DrawingTest;

TEST_F(BoundedWalks, HugeRadiusDrawsTheChordThroughTheImage) {
  // Centre far below the image: the top of the circle crosses it as a row.
  const double radius = 1e12;
  const NXR_POINT_2Dd center{32.0, 20.0 - radius};
  ASSERT_EQ(NXR_DrawArc(image_, &center, radius, 0.0, 180.0), NXR_OK);
  const auto lit = Lit();
  for (int x = 0; x < 64; ++x) EXPECT_TRUE(lit.count({x, 20})) << x;
  EXPECT_EQ(lit.size(), 64u);

  ImageBuffer* ellipse = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(ellipse, &white);
  ASSERT_EQ(NXR_DrawEllipticalArc(ellipse, &center, 2 * radius, 0.0, 2 * radius, 0.0, std::numbers::pi),
            NXR_OK);
  EXPECT_EQ(Lit(ellipse), lit);
}

TEST_F(BoundedWalks, EndAngleFarPastTheStartDrawsOneTurn) {
  const NXR_POINT_2Dd center{30, 24};
  ASSERT_EQ(NXR_DrawArc(image_, &center, 10, 0, 360), NXR_OK);
  const auto turn = Lit();
  ASSERT_FALSE(turn.empty());
  ImageBuffer* far = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(far, &white);
  ASSERT_EQ(NXR_DrawArc(far, &center, 10, 0, 1e300), NXR_OK);
  EXPECT_EQ(Lit(far), turn);
  ASSERT_EQ(NXR_DrawEllipticalArc(far, &center, 20, 0, 20, 0, 1e300), NXR_OK);
}

TEST_F(BoundedWalks, DashedHugeArcKeepsItsPatternInsideTheImage) {
  LineParameters dashed{1, 1, {255, 255, 255}};
  NXR_DrawingSetLineParameters(image_, &dashed);
  const double radius = 1e9;
  const NXR_POINT_2Dd center{32.0, 20.0 - radius};
  ASSERT_EQ(NXR_DrawArc(image_, &center, radius, 0.0, 180.0), NXR_OK);
  const auto lit = Lit();
  // Dashes and gaps along the row: some pixels lit, not all, none elsewhere.
  EXPECT_GT(lit.size(), 20u);
  EXPECT_LT(lit.size(), 64u);
  for (const auto& [x, r] : lit) EXPECT_EQ(r, 20) << x;
}

TEST_F(BoundedWalks, LineBoundedByAHugeRoiIsTheLineAcrossTheImage) {
  const NormalFormLine lines[] = {{20.0f, 0.3f}, {30.0f, 1.2f}, {-5.0f, 2.5f}, {10.0f, 0.0f}};
  // A ROI well past the image on every side, which a plain walk handles.
  const ROI wide{-100, 200, 300, -100};
  const ROI huge{INT_MIN, INT_MAX, INT_MAX, INT_MIN};
  for (const NormalFormLine& line : lines) {
    ImageBuffer* a = MakeImage(64, 48);
    ImageBuffer* b = MakeImage(64, 48);
    LineParameters white{1, 0, {255, 255, 255}};
    NXR_DrawingSetLineParameters(a, &white);
    NXR_DrawingSetLineParameters(b, &white);
    ASSERT_EQ(NXR_DrawLineBoundedByROI(a, line, &wide), NXR_OK);
    ASSERT_EQ(NXR_DrawLineBoundedByROI(b, line, &huge), NXR_OK);
    EXPECT_EQ(Lit(a), Lit(b)) << line.distance << " " << line.angle;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(NXR_DrawLineBoundedByROI(image_, NormalFormLine{nan, 0.5f}, &huge), NXR_OK);
  EXPECT_EQ(NXR_DrawLineBoundedByROI(image_, NormalFormLine{inf, inf}, &huge), NXR_OK);
}

}  // namespace
