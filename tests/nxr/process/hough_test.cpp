// Hough line finding in a region of interest.
#include <cmath>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;
constexpr float kHalfPi = 1.5707964f;

class HoughTest : public ProcessTest {
 protected:
  // Dark left of column x0 (or below row y0), bright from it on.
  ImageBuffer* Step(bool vertical, int at) {
    ImageBuffer* image = Make(200, 200, Grey(30));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((vertical ? x : y) >= at) Set(image, x, y, Grey(200));
    return image;
  }
  static float RhoStep(const ROI& r) {
    const float w = r.right - r.left + 1.0f, h = r.top - r.bottom + 1.0f;
    const float d = std::sqrt(w * w + h * h);
    return 2.0f * d / (3.0f * std::floor(d) - 1.0f);
  }
};

TEST_F(HoughTest, RoiChecks) {
  ImageBuffer* image = Step(true, 40);
  NormalFormLine line{1, 1};
  ROI narrow{35, 60, 45, 10};  // 11 wide
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &narrow, 3, 1, 0.5f, &line), 0);
  narrow.right = 44;
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &narrow, 3, 1, 0.5f, &line), 45);
  ROI low{10, 19, 60, 10};
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &low, 3, 1, 0.5f, &line), 46);
  ROI swapped{60, 10, 20, 70};
  ASSERT_EQ(NXR_HoughTransform_FindLine(image, &swapped, 3, 1, 0.5f, &line), 0);
  EXPECT_EQ(swapped.left, 20);
  EXPECT_EQ(swapped.right, 60);
  EXPECT_EQ(swapped.top, 70);
  EXPECT_EQ(swapped.bottom, 10);
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &swapped, 8, 1, 0.5f, &line), 40);
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &swapped, 3, 4, 0.5f, &line), 15);
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &swapped, 3, 1, 1.5f, &line), 15);
  float circle[2] = {1, 1};
  EXPECT_EQ(NXR_HoughTransform_FindCircleOfSpecifiedRadius(image, &swapped, 5.0f, 0, circle), 0);
  EXPECT_EQ(circle[0], 0.0f);
  EXPECT_EQ(circle[1], 0.0f);
}

TEST_F(HoughTest, UniformImageHasNoEdge) {
  ImageBuffer* image = Make(50, 50, Grey(77));
  ROI roi{0, 49, 49, 0};
  NormalFormLine line{1, 1};
  EXPECT_EQ(NXR_HoughTransform_FindLine(image, &roi, 3, 0, 0.0f, &line), 49);
  EXPECT_EQ(line.distance, 0.0f);
  EXPECT_EQ(line.angle, 0.0f);
}

TEST_F(HoughTest, VerticalAndHorizontalEdges) {
  for (int op : {0, 1}) {
    // Tall enough that a column of voters tilted by a quarter degree spreads
    // over more than one distance row, so the upright angle wins alone.
    ROI roi{5, 190, 90, 8};
    NormalFormLine line{};
    ASSERT_EQ(NXR_HoughTransform_FindLine(Step(true, 40), &roi, 3, op, 0.5f, &line), 0);
    EXPECT_NEAR(line.angle, 0.0f, 1e-6f) << op;
    // The edge's voters sit on columns 39 and 40; the line is reported
    // above a voter's exact distance by at most one distance step.
    EXPECT_GT(line.distance, 38.99f) << op;
    EXPECT_LE(line.distance, 40.0f + RhoStep(roi)) << op;

    ROI wide{3, 75, 196, 2};
    ASSERT_EQ(NXR_HoughTransform_FindLine(Step(false, 30), &wide, 3, op, 0.5f, &line), 0);
    EXPECT_NEAR(line.angle, -kHalfPi, 1e-6f) << op;
    EXPECT_NEAR(line.distance, -30.0f, 1.5f) << op;
  }
}

TEST_F(HoughTest, SlantedLine) {
  // A thin bright line through (50, 40) at 30 degrees from the x axis; its
  // normal points at 120 degrees, reported as -60.
  ImageBuffer* image = Make(100, 80, Grey(0));
  const float a = 30.0f * 3.14159265f / 180.0f;
  for (int t = -45; t <= 45; ++t)
    Set(image, static_cast<int>(std::lround(50 + t * std::cos(a))),
        static_cast<int>(std::lround(40 + t * std::sin(a))), Grey(255));
  ROI roi{10, 70, 90, 10};
  NormalFormLine line{};
  ASSERT_EQ(NXR_HoughTransform_FindLine(image, &roi, 3, 0, 0.5f, &line), 0);
  EXPECT_NEAR(line.angle, -60.0f * 3.14159265f / 180.0f, 0.02f);
  const float expected = 50 * std::cos(line.angle) + 40 * std::sin(line.angle);
  EXPECT_NEAR(line.distance, expected, 1.5f);
}

}  // namespace
