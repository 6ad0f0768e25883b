// Snakes: parameters, preparation, the greedy pass and drawing.
#include <cstdlib>

#include "../process/process_fixture.h"

namespace {

class SnakesTest : public proctest::ProcessTest {
 protected:
  // Returns the image it was given, so that creating and equipping it fit in one expression.
  ImageBuffer* WithTool(ImageBuffer* image) {
    EXPECT_EQ(NXR_SnakesCreateStructure(image), 0);
    return image;
  }
  // The library hands over an allocated array that the caller must free; copying it into a vector
  // first lets the tests keep points across later calls.
  static std::vector<NXR_POINT_2Df> Points(ImageBuffer* image) {
    int count = 0, status = -1;
    NXR_POINT_2Df* p = NXR_GetSnakesPoints(image, &count, &status);
    EXPECT_EQ(status, 0);
    std::vector<NXR_POINT_2Df> points(p, p + count);
    std::free(p);
    return points;
  }
};

TEST_F(SnakesTest, Parameters) {
  ImageBuffer* image = WithTool(Make(20, 20));
  SnakesParameters p{};
  ASSERT_EQ(NXR_SnakesGetCalculationParameters(image, &p), 0);
  // These three are the defaults of a structure just created.
  EXPECT_EQ(p.grayscaleVariable, 3);
  EXPECT_EQ(p.searchHalfWidth, 25);
  EXPECT_FLOAT_EQ(p.pointDensity, 0.5f);
  struct Case {
    SnakesParameters p;
    int status;
  };
  // Each refused row differs from valid settings in one value, often right at the limit: density
  // 0.05 fails where 0.06 passes, and half-width 1 fails where 2 passes. The accepted row comes
  // last, so the values read back below must be its own.
  const Case cases[] = {
      {{3, 0, 4, 0.5f, 25, 1, 0.5f, 0.5f}, 15}, {{8, 0, 0, 0.5f, 25, 1, 0.5f, 0.5f}, 40},
      {{3, 1, 0, 0.5f, 25, 1, 0.5f, 0.5f}, 15}, {{3, 0, 0, 0.05f, 25, 1, 0.5f, 0.5f}, 15},
      {{3, 0, 0, 0.5f, 1, 1, 0.5f, 0.5f}, 15},  {{3, 0, 0, 0.5f, 25, 0, 0.5f, 0.5f}, 15},
      {{3, 0, 0, 0.5f, 25, 1, 0, 0.5f}, 15},    {{3, 0, 0, 0.5f, 25, 1, 0.5f, -1}, 15},
      {{7, 0, 3, 0.06f, 2, 2, 1, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NXR_SnakesSetCalculationParameters(image, &c.p), c.status);
  ASSERT_EQ(NXR_SnakesGetCalculationParameters(image, &p), 0);
  EXPECT_EQ(p.grayscaleVariable, 7);
  EXPECT_EQ(p.searchHalfWidth, 2);
}

TEST_F(SnakesTest, PreparationLaysAStraightSnake) {
  ImageBuffer* image = WithTool(Make(40, 40));
  // A pass needs a prepared snake, so without one it is refused with 2712.
  EXPECT_EQ(NXR_SnakesCarryOutCalculations(image, 1), 2712);
  // The length of 9.99 is just too short, while (5, 5) to (11, 13) is exactly 10 (6 and 8 along
  // the axes) and is accepted.
  EXPECT_EQ(NXR_SnakesPrepCalculations(image, {5, 5}, {14.99f, 5}), 2711);
  ASSERT_EQ(NXR_SnakesPrepCalculations(image, {5, 5}, {11, 13}), 0);
  const std::vector<NXR_POINT_2Df> p = Points(image);
  // Length 10 at the default density of 0.5 gives five points, both ends included. They lie 1.5
  // apart in x and 2 in y, so the middle one is (8, 9).
  ASSERT_EQ(p.size(), 5u);
  EXPECT_FLOAT_EQ(p[2].x, 8.0f);
  EXPECT_FLOAT_EQ(p[2].y, 9.0f);
  EXPECT_FLOAT_EQ(p[4].x, 11.0f);
  // A pass count of 0 is refused even though the snake is ready.
  EXPECT_EQ(NXR_SnakesCarryOutCalculations(image, 0), 2714);
  // The lowest density still gives a snake of one point, on the first end.
  const SnakesParameters sparse{3, 0, 0, 0.051f, 25, 1, 0.5f, 0.5f};
  // Length 10 at density 0.051 gives floor(0.51 + 0.5) = 1 point.
  ASSERT_EQ(NXR_SnakesSetCalculationParameters(image, &sparse), 0);
  // Preparing again replaces the five points laid before.
  ASSERT_EQ(NXR_SnakesPrepCalculations(image, {5, 5}, {15, 5}), 0);
  const std::vector<NXR_POINT_2Df> one = Points(image);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 5.0f);
  EXPECT_EQ(NXR_SnakesCarryOutCalculations(image, 1), 0);
}

TEST_F(SnakesTest, PassMovesInnerPointsOntoTheEdge) {
  // Bright right of column 30; a straight snake along x = 22.
  ImageBuffer* image = WithTool(Make(60, 60, proctest::ProcessTest::Grey(20)));
  for (int y = 0; y < 60; ++y)
    for (int x = 30; x < 60; ++x) Set(image, x, y, Grey(220));
  // The half-width of 12 lets the search from x = 22 reach the edge 8 columns away.
  const SnakesParameters p{3, 0, 0, 0.5f, 12, 1.0f, 0.1f, 0.1f};
  ASSERT_EQ(NXR_SnakesSetCalculationParameters(image, &p), 0);
  // Edge detection has to come before the passes, which move the points by the magnitude plane it
  // makes.
  ASSERT_EQ(NXR_SnakesEdgeDetect(image), 0);
  ASSERT_EQ(NXR_SnakesPrepCalculations(image, {22, 10}, {22, 50}), 0);
  ASSERT_EQ(NXR_SnakesCarryOutCalculations(image, 5), 0);
  const std::vector<NXR_POINT_2Df> after = Points(image);
  ASSERT_EQ(after.size(), 20u);             // floor(40 x 0.5 + 0.5)
  EXPECT_FLOAT_EQ(after.front().x, 22.0f);  // the ends never move
  EXPECT_FLOAT_EQ(after.back().x, 22.0f);
  int onEdge = 0;
  // Leaves out two points at each end, where the fixed ends hold their neighbours back. Of the 16
  // others at least 15 must reach columns 29 or 30, the two sides of the step.
  for (std::size_t i = 2; i + 2 < after.size(); ++i) onEdge += after[i].x >= 29 && after[i].x <= 30;
  EXPECT_GE(onEdge, 15);

  // A uniform magnitude plane gives no reason to move.
  ImageBuffer* flat = WithTool(Make(60, 60, Grey(50)));
  ASSERT_EQ(NXR_SnakesEdgeDetect(flat), 0);
  ASSERT_EQ(NXR_SnakesPrepCalculations(flat, {22, 10}, {22, 50}), 0);
  const std::vector<NXR_POINT_2Df> before = Points(flat);
  ASSERT_EQ(NXR_SnakesCarryOutCalculations(flat, 1), 0);
  const std::vector<NXR_POINT_2Df> still = Points(flat);
  // Compared exactly, since a point that does not move must keep its very coordinates.
  for (std::size_t i = 0; i < still.size(); ++i) EXPECT_EQ(still[i].x, before[i].x);
}

TEST_F(SnakesTest, RoiAndDrawing) {
  ImageBuffer* image = WithTool(Make(30, 20));
  // Left and right are both 5, so the region has no width; it is refused and the flag stays 0.
  const ROI same{5, 15, 5, 2};
  int status = -1;
  EXPECT_EQ(NXR_SnakesSetROI(image, &same), 15);
  EXPECT_EQ(NXR_SnakesGetROIFlag(image, &status), 0);
  const ROI roi{2, 15, 25, 3};
  ASSERT_EQ(NXR_SnakesSetROI(image, &roi), 0);
  EXPECT_EQ(NXR_SnakesGetROIFlag(image, &status), 1);
  const ROI back = NXR_SnakesGetROI(image, &status);
  EXPECT_EQ(back.top, 15);
  EXPECT_EQ(back.left, 2);

  const LineParameters pen{1, 0, {255, 255, 255}};
  ASSERT_EQ(NXR_DrawingSetLineParameters(image, &pen), 0);
  // Drawing, like a pass, needs a prepared snake.
  EXPECT_EQ(NXR_SnakesDraw(image), 2712);
  ASSERT_EQ(NXR_SnakesPrepCalculations(image, {4, 10}, {24, 10}), 0);
  ImageBuffer* other = Make(31, 20);
  // The target is one column wider than the snake's image. The sizes must match, and on refusal
  // the target stays black.
  EXPECT_EQ(NXR_SnakesDrawIndirect(image, other, 1), 90);
  EXPECT_EQ(Get(other, 10, 10), Grey(0));
  ASSERT_EQ(NXR_SnakesDraw(image), 0);
  for (int x = 4; x <= 24; ++x) EXPECT_EQ(Get(image, x, 10), Grey(255)) << x;
  ImageBuffer* target = Make(30, 20);
  // The pen is set on the target too, as the outline is drawn there; the target needs no snake
  // structure of its own.
  ASSERT_EQ(NXR_DrawingSetLineParameters(target, &pen), 0);
  ASSERT_EQ(NXR_SnakesDrawROIIndirect(image, target, 0), 0);
  // One point on the left side and one on the top side are lit, and the middle stays black, so the
  // region is outlined and not filled.
  EXPECT_EQ(Get(target, 2, 8), Grey(255));
  EXPECT_EQ(Get(target, 10, 15), Grey(255));
  EXPECT_EQ(Get(target, 10, 10), Grey(0));
}

TEST_F(SnakesTest, Lifecycle) {
  ImageBuffer* image = Make(30, 20);
  // Without a structure a snake call gives 2710, the same as after the structure is destroyed.
  EXPECT_EQ(NXR_SnakesEdgeDetect(image), 2710);
  WithTool(image);
  ASSERT_EQ(NXR_SnakesPrepCalculations(image, {4, 10}, {24, 10}), 0);
  ImageBuffer* copy = Make(30, 20);
  // The target comes first and the source second, and the target had no structure before.
  ASSERT_EQ(NXR_SnakesDuplicateStructure(copy, image), 0);
  // Length 20 at density 0.5 gives 10 points.
  EXPECT_EQ(Points(copy).size(), 10u);
  EXPECT_EQ(NXR_SnakesDuplicateStructure(Make(20, 20), image), 90);
  ASSERT_EQ(NXR_SnakesDestroyStructure(image), 0);
  EXPECT_EQ(NXR_SnakesDestroyStructure(image), 2710);
  // The copy holds its own points, so destroying the source's structure leaves them intact.
  EXPECT_EQ(Points(copy).size(), 10u);
}

}  // namespace
