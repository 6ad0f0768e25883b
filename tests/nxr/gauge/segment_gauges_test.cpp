// Calipers, diameter and gage-line gauges, trace widths and line refinement.
#include "gauge_fixture.h"
#include "nxr/calibration.h"

namespace {

// Grey level of a step blurred as a lens renders it: 0 far left of `edge`,
// 1 far right, 0.5 at it.
double Step(double x, double edge) { return 0.5 * std::erfc(-(x - edge) / (1.2 * std::sqrt(2.0))); }

class SegmentGaugesTest : public GaugeTest {};

TEST_F(SegmentGaugesTest, CalipersFindBothEdgesAndMeasureInEachMode) {
  // A bright band between x = 10 and x = 30 on a dark ground.
  ImageBuffer* image = MakeImage(48, 40);
  Paint(image, [](int x, int) { return 20.0 + 200.0 * (Step(x, 10) - Step(x, 30)); });
  // The segment passes (10, 20) and (30, 25).
  const NXR_POINT_2Df first{2, 18}, second{42, 28};
  struct Case {
    int distanceMode;
    float expected;
  };
  for (const Case& c : {Case{0, 20.0f}, Case{1, 5.0f}, Case{2, std::hypot(20.0f, 5.0f)}}) {
    SCOPED_TRACE(c.distanceMode);
    NXR_POINT_2Df e1{}, e2{};
    float distance = -1;
    ASSERT_EQ(NXR_MeasurementCalipers(image, first, second, 0, 0, 50, 1, &e1, &e2, c.distanceMode,
                                      &distance), 0);
    EXPECT_NEAR(e1.x, 10.0f, 0.1f);
    EXPECT_NEAR(e1.y, 20.0f, 0.1f);
    EXPECT_NEAR(e2.x, 30.0f, 0.1f);  // returned as found, not replaced
    EXPECT_NEAR(e2.y, 25.0f, 0.1f);
    EXPECT_NEAR(distance, c.expected, 0.2f);
  }
}

TEST_F(SegmentGaugesTest, InToOutCalipersStartFromTheSecondPoint) {
  // A bright bar from 34 to 38: seen from the right end, the first fall is
  // the bar's far side and the next fall towards the right end its near side.
  ImageBuffer* image = MakeImage(48, 16);
  Paint(image, [](int x, int) { return 20.0 + 200.0 * (Step(x, 34) - Step(x, 38)); });
  NXR_POINT_2Df e1{}, e2{};
  float distance = -1;
  ASSERT_EQ(NXR_MeasurementCalipers(image, {2, 8}, {46, 8}, 1, 1, 50, 1, &e1, &e2, 2, &distance), 0);
  EXPECT_NEAR(e1.x, 34.0f, 0.15f);
  EXPECT_NEAR(e2.x, 38.0f, 0.15f);
  EXPECT_NEAR(distance, 4.0f, 0.3f);
}

TEST_F(SegmentGaugesTest, CalipersArgumentChecks) {
  ImageBuffer* image = MakeImage(32, 16);
  Paint(image, [](int x, int) { return x >= 12 && x < 20 ? 200.0 : 0.0; });
  NXR_POINT_2Df e1{-1, -1}, e2{-1, -1};
  float distance = -1;
  struct Case {
    const char* name;
    NXR_POINT_2Df first, second;
    int polarity, direction;
    float threshold;
    int interpolation, distanceMode, status;
  };
  const Case cases[] = {
      {"length 5.0", {9, 8}, {14, 8}, 0, 0, 50, 1, 2, 15},
      {"length 5.01", {9, 8}, {14.01f, 8}, 0, 0, 50, 1, 2, 49},
      {"polarity 2", {2, 8}, {30, 8}, 2, 0, 50, 1, 2, 15},
      {"direction 2", {2, 8}, {30, 8}, 0, 2, 50, 1, 2, 15},
      {"distance mode 3", {2, 8}, {30, 8}, 0, 0, 50, 1, 3, 15},
      {"threshold 256", {2, 8}, {30, 8}, 0, 0, 256, 1, 2, 15},
      {"interpolation 2", {2, 8}, {30, 8}, 0, 0, 50, 2, 2, 15},
      {"rising edge with both searches", {2, 8}, {30, 8}, 0, 0, 50, 1, 2, 0},
      {"the way back sees no fall", {2, 8}, {30, 8}, 1, 0, 50, 1, 2, 49},
      {"threshold above the contrast", {2, 8}, {30, 8}, 0, 0, 255, 1, 2, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    distance = -1;
    EXPECT_EQ(NXR_MeasurementCalipers(image, c.first, c.second, c.polarity, c.direction, c.threshold,
                                      c.interpolation, &e1, &e2, c.distanceMode, &distance),
              c.status);
    if (c.status != 0) {
      EXPECT_EQ(distance, 0.0f);
    }
  }
  EXPECT_EQ(NXR_MeasurementCalipers(nullptr, {2, 8}, {30, 8}, 0, 0, 50, 1, &e1, &e2, 2, &distance), 20);
}

class DiameterTest : public GaugeTest {
 protected:
  // A dark horizontal part on a bright ground whose half-height is
  // halfHeight(x), centred on row 20.
  ImageBuffer* Part(const std::function<double(double)>& halfHeight) {
    ImageBuffer* image = MakeImage(64, 41);
    Paint(image, [&](int x, int y) {
      const double r = halfHeight(x);
      return 230.0 - 200.0 * (Step(y, 20 - r) - Step(y, 20 + r));
    });
    EXPECT_EQ(NXR_MeasurementCreateStructure(image), 0);
    const ROI roi{5, 38, 58, 2};
    EXPECT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
    return image;
  }
};

TEST_F(DiameterTest, DiminishingAndIncreasingDiameters) {
  // Diameter 20 on the left half, narrowing linearly to 10 from x = 30 to 50.
  ImageBuffer* image = Part([](double x) { return x < 30 ? 10.0 : x > 50 ? 5.0 : 10.0 - (x - 30) / 4.0; });
  int status = -1;
  // 25 % below the reference 20 is 15, reached at x = 40. Edges are found
  // to about 0.05 px each, so x, on a slope of 0.5 px per column, to 0.5.
  NXR_POINT_2Df p = NXR_MeasurementRightDiminishingHorizontalDiameter(image, 25, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.x, 40.0f, 0.5f);
  EXPECT_NEAR(p.y, 20.0f, 0.1f);
  // From the right the reference is 10; 50 % more is 15, again at x = 40.
  p = NXR_MeasurementLeftIncreasingHorizontalDiameter(image, 50, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.x, 40.0f, 0.5f);
  // Never thin enough: 65 and (0, 0).
  p = NXR_MeasurementRightDiminishingHorizontalDiameter(image, 90, &status);
  EXPECT_EQ(status, 65);
  EXPECT_EQ(p.x, 0.0f);
  NXR_MeasurementLeftDiminishingHorizontalDiameter(image, 100.5f, &status);
  EXPECT_EQ(status, 15);
  NXR_MeasurementRightIncreasingHorizontalDiameter(image, 100.5f, &status);
  EXPECT_EQ(status, 65);  // accepted, but the part never doubles
  NXR_MeasurementRightIncreasingHorizontalDiameter(image, -1, &status);
  EXPECT_EQ(status, 15);
}

TEST_F(DiameterTest, GageLine) {
  // A taper: diameter 24 at x = 0 falling by 0.25 per column.
  ImageBuffer* taper = Part([](double x) { return 12.0 - x / 8.0; });
  int status = -1;
  const NXR_POINT_2Df p = NXR_MeasurementGageLineMidPointOnHorizontalTaper(taper, 16.0f, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.x, 32.0f, 0.5f);  // slope 0.25 px per column
  EXPECT_NEAR(p.y, 20.0f, 0.1f);
  ImageBuffer* cylinder = Part([](double) { return 8.0; });
  NXR_MeasurementGageLineMidPointOnHorizontalTaper(cylinder, 16.0f, &status);
  EXPECT_EQ(status, 65);
  NXR_MeasurementGageLineMidPointOnHorizontalTaper(cylinder, -1.0f, &status);
  EXPECT_EQ(status, 15);
  ImageBuffer* bare = MakeImage(16, 16);
  NXR_MeasurementGageLineMidPointOnHorizontalTaper(bare, 16.0f, &status);
  EXPECT_EQ(status, 60);
}

class TraceWidthTest : public GaugeTest {};

TEST_F(TraceWidthTest, VerticalTraceUsesTheMedianRow) {
  ImageBuffer* image = MakeImage(40, 20);
  // Rows 2..5 carry a bright trace whose left side moves: 10, 12, 11, 13;
  // row 6 is uniform and yields no edges.
  const int lefts[] = {10, 12, 11, 13};
  Paint(image, [&](int x, int y) {
    if (y == 6) return 20.0;
    const int left = y >= 2 && y <= 5 ? lefts[y - 2] : 10;
    return x >= left && x <= 25 ? 200.0 : 20.0;
  });
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  // Rows 2..7; the top row is not used, so four of five rows count.
  const ROI roi{3, 7, 35, 2};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  float left = -1, right = -1, width = -1;
  ASSERT_EQ(NXR_MeasurementVerticalTraceWidth(image, 1, &left, &right, &width), 0);
  EXPECT_EQ(left, 12.0f);  // third smallest of 10, 11, 12, 13
  EXPECT_EQ(right, 25.0f);
  EXPECT_FLOAT_EQ(width, 13.0f);

  // Five columns are enough, four are not.
  const ROI narrow{8, 7, 13, 2}, tooNarrow{8, 7, 12, 2}, tooLow{3, 6, 35, 2};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &tooNarrow), 0);
  EXPECT_EQ(NXR_MeasurementVerticalTraceWidth(image, 1, &left, &right, &width), 45);
  ASSERT_EQ(NXR_MeasurementSetROI(image, &narrow), 0);
  EXPECT_NE(NXR_MeasurementVerticalTraceWidth(image, 1, &left, &right, &width), 45);
  ASSERT_EQ(NXR_MeasurementSetROI(image, &tooLow), 0);
  EXPECT_EQ(NXR_MeasurementVerticalTraceWidth(image, 1, &left, &right, &width), 46);
  EXPECT_EQ(NXR_MeasurementVerticalTraceWidth(image, 2, &left, &right, &width), 15);
  EXPECT_EQ(NXR_MeasurementVerticalTraceWidth(nullptr, 2, &left, &right, &width), 20);

  // A uniform ROI: centre and edge means are equal.
  ImageBuffer* flat = MakeImage(20, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(flat), 0);
  EXPECT_EQ(NXR_MeasurementVerticalTraceWidth(flat, 0, &left, &right, &width), 125);
}

TEST_F(TraceWidthTest, DarkTraceAndOuterEdges) {
  ImageBuffer* image = MakeImage(40, 12);
  // A dark trace from 14 to 22 with a soft one-pixel shoulder each side.
  Paint(image, [](int x, int) {
    if (x >= 14 && x <= 22) return 20.0;
    if (x == 13 || x == 23) return 120.0;
    return 220.0;
  });
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  float left = -1, right = -1, width = -1;
  // Outer edges: the first samples below 40 % of the range (the shoulders
  // at 120 lie above it); inner edges: one step further, the first samples
  // below 10 %.
  ASSERT_EQ(NXR_MeasurementVerticalTraceWidth(image, 0, &left, &right, &width), 0);
  EXPECT_EQ(left, 14.0f);
  EXPECT_EQ(right, 22.0f);
  ASSERT_EQ(NXR_MeasurementVerticalTraceWidth(image, 1, &left, &right, &width), 0);
  EXPECT_EQ(left, 15.0f);
  EXPECT_EQ(right, 21.0f);
}

TEST_F(TraceWidthTest, HorizontalTraceMeasuresRows) {
  ImageBuffer* image = MakeImage(30, 40);
  Paint(image, [](int, int y) { return y >= 12 && y <= 20 ? 210.0 : 30.0; });
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  const ROI roi{4, 35, 25, 3};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image, {0.001f, 0.001f}), 0);
  ASSERT_EQ(NXR_SetLinearUnits(image, 3), 0);
  float lower = -1, upper = -1, width = -1;
  ASSERT_EQ(NXR_MeasurementHorizontalTraceWidth(image, 1, &lower, &upper, &width), 0);
  EXPECT_EQ(lower, 12.0f);
  EXPECT_EQ(upper, 20.0f);
  EXPECT_NEAR(width, 8.0f, 1e-4f);  // millimetres
  EXPECT_EQ(NXR_MeasurementHorizontalTraceWidth(image, 3, &lower, &upper, &width), 15);
}

TEST_F(SegmentGaugesTest, LineRefinementMovesOntoTheEdge) {
  // A rising edge along the line x + y = 60 (normal angle pi/4).
  ImageBuffer* image = MakeImage(80, 80);
  const double d = 60 / std::sqrt(2.0);
  Paint(image, [&](int x, int y) {
    return 30.0 + 180.0 * Step((x + y) / std::sqrt(2.0), d);
  });
  ROI roi{75, 5, 5, 75};  // corners reversed: put in order in place
  NormalFormLine line{static_cast<float>(d) - 3.0f, 0.785398f};
  ASSERT_EQ(NXR_Line_IterativeRefinement(image, &roi, 0.2f, &line), 0);
  EXPECT_EQ(roi.left, 5);
  EXPECT_EQ(roi.top, 75);
  EXPECT_NEAR(line.angle, 0.785398f, 0.01f);
  EXPECT_NEAR(line.distance, d, 0.2);
  // A tilted start is turned towards the edge.
  NormalFormLine tilted{static_cast<float>(d), 0.785398f + 0.05f};
  ASSERT_EQ(NXR_Line_IterativeRefinement(image, &roi, 0.2f, &tilted), 0);
  EXPECT_LT(std::fabs(tilted.angle - 0.785398f), 0.05f);

  // A line that misses the ROI, and one that clips a corner only.
  ROI box{20, 60, 60, 20};
  NormalFormLine miss{5.0f, 0.0f};
  EXPECT_EQ(NXR_Line_IterativeRefinement(image, &box, 0.2f, &miss), 2700);
  EXPECT_EQ(miss.distance, 5.0f);
  NormalFormLine corner{static_cast<float>(22 / std::sqrt(2.0) + 20 * std::sqrt(2.0)), 0.785398f};
  corner.distance = static_cast<float>((20 + 22) / std::sqrt(2.0));  // x + y = 42 touches (20,20)
  EXPECT_EQ(NXR_Line_IterativeRefinement(image, &box, 0.2f, &corner), 2701);
  ROI small{20, 29, 60, 20};
  EXPECT_EQ(NXR_Line_IterativeRefinement(image, &small, 0.2f, &line), 46);
  EXPECT_EQ(NXR_Line_IterativeRefinement(image, &box, 1.5f, &line), 15);
}

TEST_F(SegmentGaugesTest, LineRefinementWithoutProbesKeepsTheLine) {
  // No edge anywhere: every probe fails, the line stays.
  ImageBuffer* image = MakeImage(80, 80);
  ROI roi{5, 75, 75, 5};
  NormalFormLine line{40.0f, 0.0f};
  ASSERT_EQ(NXR_Line_IterativeRefinement(image, &roi, 0.2f, &line), 0);
  EXPECT_EQ(line.distance, 40.0f);
  EXPECT_EQ(line.angle, 0.0f);
}

}  // namespace
