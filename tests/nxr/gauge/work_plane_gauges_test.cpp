// Gauges that read the work plane or scan grayscale values: Hough line
// finding and trace width, grayscale positions, line widths and the funnel.
#include <thread>

#include "gauge_fixture.h"

namespace {

constexpr float kPi = 3.1415927f;

class WorkPlaneGaugesTest : public GaugeTest {
 protected:
  ImageBuffer* WithStructure(int w, int h, const std::function<double(int, int)>& value) {
    ImageBuffer* image = MakeImage(w, h);
    Paint(image, value);
    EXPECT_EQ(NXR_MeasurementCreateStructure(image), 0);
    return image;
  }
};

TEST_F(WorkPlaneGaugesTest, RoiSizeChecks) {
  ImageBuffer* image = WithStructure(40, 40, [](int, int) { return 0.0; });
  struct Case { ROI roi; int status; };
  for (const Case& c : {Case{{10, 20, 13, 10}, 45}, Case{{10, 13, 14, 10}, 46}}) {
    ASSERT_EQ(NXR_MeasurementSetROI(image, &c.roi), 0);
    int status = -1;
    float support = -1;
    NormalFormLine edges[2];
    float first, second;
    NXR_MeasurementFindLine(image, &support, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(support, 0.0f);
    NXR_MeasurementTraceWidth(image, edges, &support, &status);
    EXPECT_EQ(status, c.status);
    NXR_MeasurementFindBottommostPositionOfGrayscaleValue(image, 3, {0, 255}, &status);
    EXPECT_EQ(status, c.status);
    NXR_MeasurementWidthOfHorizontalLine(image, &first, &second, &status);
    EXPECT_EQ(status, c.status);
  }
  int status = -1;
  float support = -1;
  NXR_MeasurementFindLine(nullptr, &support, &status);
  EXPECT_EQ(status, 20);
  NXR_MeasurementFindLine(MakeImage(8, 8), &support, &status);
  EXPECT_EQ(status, 60);
}

TEST_F(WorkPlaneGaugesTest, FindLineAndTraceWidth) {
  // A bright vertical bar from x = 21 to 40 (edges at 20.5 and 40.5). The
  // accumulator rows are about 2 pixels apart; the bar is placed so that
  // each edge's two-column Sobel ridge falls into one row.
  ImageBuffer* image = WithStructure(60, 40, [](int x, int) { return x >= 21 && x <= 40 ? 200.0 : 20.0; });
  ASSERT_EQ(NXR_MeasurementEdgeDetect(image, 3, 0), 0);
  int status = -1;
  float support = -1;
  const NormalFormLine line = NXR_MeasurementFindLine(image, &support, &status);
  ASSERT_EQ(status, 0);
  // Ties go to the first column scanned, so a column a degree off vertical,
  // where the ridge still falls into one row, can win.
  EXPECT_NEAR(line.angle, 0.0f, 0.02f);
  EXPECT_NEAR(line.distance, 20.5f, 2.0f);
  EXPECT_FLOAT_EQ(support, 0.5f);  // one of the two edges

  // The minimum width keeps the second edge away from the first peak's rows.
  ASSERT_EQ(NXR_MeasurementSetTraceWidthCalculationParameters(image, 2.0f), 0);
  NormalFormLine edges[2];
  const float width = NXR_MeasurementTraceWidth(image, edges, &support, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(edges[0].angle, edges[1].angle);
  EXPECT_EQ(edges[0].distance, line.distance);
  EXPECT_NEAR(width, 20.0f, 2.5f);
  EXPECT_GT(support, 0.8f);

  // An exclusion zone covering every row: both lines are the first peak.
  ASSERT_EQ(NXR_MeasurementSetTraceWidthCalculationParameters(image, 1000.0f), 0);
  EXPECT_EQ(NXR_MeasurementTraceWidth(image, edges, &support, &status), 0.0f);
  EXPECT_EQ(edges[0].distance, edges[1].distance);

  // Parameters: 0 is refused and leaves the flag as it was.
  ASSERT_EQ(NXR_MeasurementSetMinimumTraceWidthFlag(image, 0), 0);
  EXPECT_EQ(NXR_MeasurementSetTraceWidthCalculationParameters(image, 0.0f), 15);
  EXPECT_EQ(NXR_MeasurementGetMinimumTraceWidthFlag(image, &status), 0);
  float minimum = -1;
  EXPECT_EQ(NXR_MeasurementGetTraceWidthCalculationParameters(image, &minimum), 0);
  EXPECT_EQ(minimum, 1000.0f);
  EXPECT_EQ(NXR_MeasurementSetMinimumTraceWidthFlag(image, 2), 15);
}

TEST_F(WorkPlaneGaugesTest, EmptyWorkPlaneVotesEverywhere) {
  ImageBuffer* image = WithStructure(20, 20, [](int, int) { return 0.0; });
  int status = -1;
  float support = -1;
  NXR_MeasurementFindLine(image, &support, &status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(support, 0.0f);  // the threshold is 0, so every pixel voted
}

TEST_F(WorkPlaneGaugesTest, HoughIsSafeOnSeveralThreads) {
  // Each thread measures its own image; per-call accumulators keep them apart.
  std::vector<ImageBuffer*> images;
  for (int k = 0; k < 4; ++k) {
    images.push_back(WithStructure(50, 30, [k](int x, int) { return x >= 10 + 5 * k ? 200.0 : 0.0; }));
    ASSERT_EQ(NXR_MeasurementEdgeDetect(images.back(), 3, 0), 0);
  }
  std::vector<NormalFormLine> expected(4), found(4);
  for (int k = 0; k < 4; ++k) {
    int status = -1;
    float support = 0;
    expected[k] = NXR_MeasurementFindLine(images[k], &support, &status);
  }
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (int r = 0; r < 20; ++r) {
        int status = -1;
        float support = 0;
        found[k] = NXR_MeasurementFindLine(images[k], &support, &status);
      }
    });
  for (auto& t : threads) t.join();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(found[k].distance, expected[k].distance) << k;
    EXPECT_EQ(found[k].angle, expected[k].angle) << k;
  }
}

TEST_F(WorkPlaneGaugesTest, GrayscalePositions) {
  ImageBuffer* image = WithStructure(30, 20, [](int x, int y) { return x == 12 && y == 7 ? 100.0 : 10.0; });
  int status = -1;
  for (auto* scan : {&NXR_MeasurementFindBottommostPositionOfGrayscaleValue,
                     &NXR_MeasurementFindTopmostPositionOfGrayscaleValue,
                     &NXR_MeasurementFindLeftmostPositionOfGrayscaleValue,
                     &NXR_MeasurementFindRightmostPositionOfGrayscaleValue}) {
    const NXR_POINT_2Df p = scan(image, 3, {90, 110}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 7.0f);
  }
  // Two candidates: the scans disagree as their orders say.
  SetGray(image, 20, 3, 100);
  EXPECT_EQ(NXR_MeasurementFindBottommostPositionOfGrayscaleValue(image, 3, {90, 110}, &status).x, 20.0f);
  EXPECT_EQ(NXR_MeasurementFindLeftmostPositionOfGrayscaleValue(image, 3, {90, 110}, &status).x, 12.0f);

  const ROI roi{2, 15, 25, 4};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  NXR_POINT_2Df p = NXR_MeasurementFindTopmostPositionOfGrayscaleValue(image, 3, {200, 255}, &status);
  EXPECT_EQ(status, 61);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 4.0f);
  NXR_SetImageCoordinateSystemFlag(image, 1);
  p = NXR_MeasurementFindTopmostPositionOfGrayscaleValue(image, 3, {200, 255}, &status);
  EXPECT_EQ(p.y, 15.0f);
  for (GrayscaleRange bad : {GrayscaleRange{10, 5}, GrayscaleRange{0, 256}, GrayscaleRange{-1, 5}}) {
    NXR_MeasurementFindBottommostPositionOfGrayscaleValue(image, 3, bad, &status);
    EXPECT_EQ(status, 15);
  }
  NXR_MeasurementFindBottommostPositionOfGrayscaleValue(image, 8, {0, 5}, &status);
  EXPECT_EQ(status, 40);
}

TEST_F(WorkPlaneGaugesTest, LineWidths) {
  // A bright horizontal band over rows 10..17 (edges near 9.5 and 17.5).
  ImageBuffer* image = WithStructure(30, 30, [](int, int y) { return y >= 10 && y <= 17 ? 220.0 : 20.0; });
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image, {0.002f, 0.001f}), 0);
  ASSERT_EQ(NXR_SetLinearUnits(image, 3), 0);
  ASSERT_EQ(NXR_MeasurementEdgeDetect(image, 3, 0), 0);
  int status = -1;
  float first = -1, second = -1;
  const float width = NXR_MeasurementWidthOfHorizontalLine(image, &first, &second, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(first, 9.5f, 0.01f);
  EXPECT_NEAR(second, 17.5f, 0.01f);
  EXPECT_NEAR(width, 8.0f * 0.001f * 1000.0f, 1e-3f);  // the Y coefficient
  // Across the band there is no vertical line to find.
  NXR_MeasurementWidthOfVerticalLine(image, &first, &second, &status);
  EXPECT_EQ(status, 62);
  EXPECT_EQ(first, 0.0f);

  LineWidthCalculationParameters parameters{};
  EXPECT_EQ(NXR_MeasurementGetHorizontalAndVerticalLineWidthCalculationParameters(image, &parameters), 0);
  EXPECT_FLOAT_EQ(parameters.highFraction, 0.4f);
  EXPECT_FLOAT_EQ(parameters.lowFraction, 0.2f);
  EXPECT_EQ(NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(image, {1.1f, 0.2f}), 15);
  // A sample exactly at the high level does not arm the search.
  ASSERT_EQ(NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(image, {1.0f, 0.5f}), 0);
  NXR_MeasurementWidthOfHorizontalLine(image, &first, &second, &status);
  EXPECT_EQ(status, 62);
}

TEST_F(WorkPlaneGaugesTest, UpsideDownFunnel) {
  // A bright band 30 wide at the bottom narrowing to 10 at the top over 40 rows.
  auto funnel = [](int x, int y) {
    const double half = 15.0 - 10.0 * std::clamp((y - 10) / 20.0, 0.0, 1.0);
    return std::fabs(x - 30.0) <= half ? 220.0 : 20.0;
  };
  ImageBuffer* image = WithStructure(60, 40, funnel);
  ASSERT_EQ(NXR_MeasurementEdgeDetect(image, 3, 0), 0);
  NormalFormLine line{-1, -1};
  ASSERT_EQ(NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(image, &line, 0.5f), 0);
  EXPECT_NEAR(line.angle, kPi / 2, 1e-6f);
  EXPECT_NEAR(line.distance, 20.0f, 1.5f);  // half-way through the narrowing

  // Wider at the top: not a funnel, and the line stays at row 0.
  ImageBuffer* flipped = WithStructure(60, 40, [&](int x, int y) { return funnel(x, 39 - y); });
  ASSERT_EQ(NXR_MeasurementEdgeDetect(flipped, 3, 0), 0);
  EXPECT_EQ(NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(flipped, &line, 0.5f), 63);
  EXPECT_EQ(line.distance, 0.0f);
  EXPECT_NEAR(line.angle, kPi / 2, 1e-6f);

  // 19 rows leave no rows to average.
  const ROI low{0, 25, 59, 7};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &low), 0);
  EXPECT_EQ(NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(image, &line, 0.5f), 62);
}

}  // namespace
