// Measurement Structure, ROI, edge detection, strongest point and the edge
// point along a segment.
#include "gauge_fixture.h"

namespace {

class EdgesTest : public GaugeTest {
 protected:
  // 64 x 16, columns 0-31 black, 32-63 white.
  ImageBuffer* StepImage() {
    ImageBuffer* image = MakeImage(64, 16);
    Paint(image, [](int x, int) { return x >= 32 ? 255.0 : 0.0; });
    return image;
  }
};

TEST_F(EdgesTest, EdgePointAlongSegmentCases) {
  ImageBuffer* image = StepImage();
  struct Case {
    const char* name;
    NXR_POINT_2Df first, second;
    int polarity, interpolation, searchMode;
    float startFraction;
    int status;
    float x;  // expected x when status is 0
  };
  const Case cases[] = {
      {"rising, bilinear, first edge", {10, 8}, {50, 8}, 0, 1, 1, 0.0f, 0, 31.5f},
      {"falling edge searched on a rise", {10, 8}, {50, 8}, 1, 1, 1, 0.0f, 49, 0},
      {"reverse direction sees a fall", {50, 8}, {10, 8}, 1, 1, 1, 0.0f, 0, 31.5f},
      {"segment of two samples", {10, 8}, {11, 8}, 0, 1, 1, 0.0f, 15, 0},
      {"search mode 2 finds nothing", {10, 8}, {50, 8}, 0, 1, 2, 0.0f, 49, 0},
      {"nearest search has no falling form", {10, 8}, {50, 8}, 1, 1, 0, 0.5f, 49, 0},
      {"nearest search, start before the edge", {10, 8}, {50, 8}, 0, 1, 0, 0.2f, 0, 31.5f},
      {"nearest search, start after the edge", {10, 8}, {50, 8}, 0, 1, 0, 0.9f, 0, 31.5f},
      {"start fraction checked in mode 1", {10, 8}, {50, 8}, 0, 1, 1, 1.5f, 15, 0},
      {"start fraction not checked in mode 0", {10, 8}, {50, 8}, 0, 1, 0, 1.5f, 0, 31.5f},
      {"polarity 2", {10, 8}, {50, 8}, 2, 1, 1, 0.0f, 15, 0},
      {"interpolation 2", {10, 8}, {50, 8}, 0, 2, 1, 0.0f, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float position = -1.0f;
    int status = -1;
    const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
        image, c.first, c.second, c.polarity, 50.0f, c.interpolation, &position, c.searchMode,
        c.startFraction, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_NEAR(p.x, c.x, 0.05f);
      EXPECT_FLOAT_EQ(p.y, 8.0f);
      EXPECT_NEAR(position, (p.x - c.first.x) / (c.second.x - c.first.x), 1e-5f);
    } else {
      EXPECT_EQ(p.x, c.first.x);
      EXPECT_EQ(p.y, c.first.y);
      EXPECT_EQ(position, 0.0f);
    }
  }
}

TEST_F(EdgesTest, EdgePointThresholdsAndShortSegments) {
  ImageBuffer* image = StepImage();
  int status = -1;
  float position = 0;
  // Three samples (length 2.5 -> N = 3) are enough.
  NXR_MeasurementGetEdgePointAlongLineSegment(image, {30.5f, 8}, {33.0f, 8}, 0, 50, 1, &position,
                                              1, 0, &status);
  EXPECT_EQ(status, 0);
  // A threshold above the profile's range finds nothing; 256 is refused.
  NXR_MeasurementGetEdgePointAlongLineSegment(image, {10, 8}, {50, 8}, 0, 255.5f, 1, &position, 1,
                                              0, &status);
  EXPECT_EQ(status, 15);
  // Steps of 30 each reach a threshold of 50 in total.
  ImageBuffer* stairs = MakeImage(64, 16);
  Paint(stairs, [](int x, int) { return x < 20 ? 0.0 : x < 30 ? 30.0 : 60.0; });
  const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
      stairs, {5, 8}, {60, 8}, 0, 50, 1, &position, 1, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(p.x, 18.0f);
  EXPECT_LT(p.x, 31.0f);
}

TEST_F(EdgesTest, NearestSearchPrefersTheEdgeClosestToTheStart) {
  // Two rising edges at 16 and 48 along a 64-pixel row.
  ImageBuffer* image = MakeImage(80, 8);
  Paint(image, [](int x, int) { return x < 16 ? 0.0 : x < 32 ? 120.0 : x < 48 ? 0.0 : 255.0; });
  int status = -1;
  float position = 0;
  NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(image, {0, 4}, {64, 4}, 0, 50, 1,
                                                                &position, 0, 0.3f, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.x, 15.5f, 0.2f);
  p = NXR_MeasurementGetEdgePointAlongLineSegment(image, {0, 4}, {64, 4}, 0, 50, 1, &position, 0,
                                                  0.7f, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.x, 47.5f, 0.2f);
}

TEST_F(EdgesTest, NearestSearchSeesARiseThroughTheStartWhole) {
  // The start sample lies half way up the step: each side of it rises by
  // about half the step, below a threshold of 200, the whole step by 255.
  ImageBuffer* image = StepImage();
  for (const float fraction : {0.5625f, 0.575f}) {
    SCOPED_TRACE(fraction);
    int status = -1;
    float position = 0;
    const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(image, {10, 8}, {50, 8}, 0, 200, 1,
                                                                        &position, 0, fraction, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(p.x, 31.5f, 0.3f);
  }
  // Too small a step is still no edge, wherever the search starts.
  ImageBuffer* faint = MakeImage(64, 16);
  Paint(faint, [](int x, int) { return x >= 32 ? 150.0 : 0.0; });
  int status = -1;
  float position = 0;
  NXR_MeasurementGetEdgePointAlongLineSegment(faint, {10, 8}, {50, 8}, 0, 200, 1, &position, 0, 0.575f, &status);
  EXPECT_EQ(status, 49);
}

// Anti-aliased step edges at known fractional columns: each pixel holds the
// mean over its area of a step blurred as a lens would render it (Gaussian,
// sigma 1.2 pixels). Pixel centres sit at integer x.
TEST_F(EdgesTest, SubPixelEdgesAgreeWithTheTruth) {
  for (double edge : {20.0, 20.1, 20.25, 20.5, 20.73, 20.9, 33.37}) {
    SCOPED_TRACE(edge);
    ImageBuffer* image = MakeImage(64, 8);
    Paint(image, [edge](int x, int) {
      double sum = 0;
      for (int k = 0; k < 32; ++k) {
        const double sub = x - 0.5 + (k + 0.5) / 32.0;
        sum += 0.5 * std::erfc(-(sub - edge) / (1.2 * std::sqrt(2.0)));
      }
      return 30.0 + 200.0 * sum / 32.0;
    });
    int status = -1;
    float position = 0;
    const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
        image, {5, 3}, {55, 3}, 0, 60, 1, &position, 1, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(p.x, edge, 0.05);
  }
}

TEST_F(EdgesTest, BestFitCircleThroughEdgePointsMatchesTheRadius) {
  for (double radius : {12.0, 17.3, 25.6}) {
    SCOPED_TRACE(radius);
    const double cx = 40.3, cy = 39.7;
    ImageBuffer* image = MakeImage(80, 80);
    // A dark disc on a bright ground whose rim is blurred across the
    // radius (Gaussian, sigma 1 pixel), averaged over each pixel's area.
    Paint(image, [&](int x, int y) {
      double dark = 0;
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
          const double sx = x - 0.5 + (i + 0.5) / 8.0, sy = y - 0.5 + (j + 0.5) / 8.0;
          dark += 0.5 * std::erfc((std::hypot(sx - cx, sy - cy) - radius) / std::sqrt(2.0));
        }
      return 220.0 - 180.0 * dark / 64.0;
    });
    ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
    std::vector<NXR_POINT_2Df> points;
    for (int k = 0; k < 36; ++k) {
      const double a = k * M_PI / 18.0;
      const NXR_POINT_2Df from{static_cast<float>(cx), static_cast<float>(cy)};
      const NXR_POINT_2Df to{static_cast<float>(cx + (radius + 8) * std::cos(a)),
                             static_cast<float>(cy + (radius + 8) * std::sin(a))};
      int status = -1;
      float position = 0;
      const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
          image, from, to, 0, 60, 1, &position, 1, 0, &status);
      ASSERT_EQ(status, 0);
      points.push_back(p);
    }
    int status = -1;
    const CircleRecord c = NXR_MeasurementComputeBestFitCircleThroughPoints(
        image, static_cast<int>(points.size()), points.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(c.radius, radius, 0.05);
    EXPECT_NEAR(c.centerX, cx, 0.05);
    EXPECT_NEAR(c.centerY, cy, 0.05);
  }
}

TEST_F(EdgesTest, EdgeDetectOnARampFillsTheRoiInteriorOnly) {
  ImageBuffer* image = MakeImage(20, 12);
  Paint(image, [](int x, int) { return x; });
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  const ROI roi{4, 9, 15, 2};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  struct Case {
    int op;
    float interior;
  };
  for (const Case& c : {Case{0, 8.0f}, Case{1, 1.4142f}, Case{2, 8.0f}, Case{3, 0.0f}}) {
    SCOPED_TRACE(c.op);
    ASSERT_EQ(NXR_MeasurementEdgeDetect(image, 3, c.op), 0);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool interior = x > 4 && x < 15 && y > 2 && y < 9;
        EXPECT_NEAR(WorkPlaneAt(image, x, y), interior ? c.interior : 0.0f, 1e-3f)
            << x << "," << y;
      }
  }
  EXPECT_EQ(NXR_MeasurementEdgeDetect(image, 3, 4), 15);
  EXPECT_EQ(NXR_MeasurementEdgeDetect(image, 8, 0), 40);
  EXPECT_EQ(NXR_MeasurementEdgeDetect(image, 3, -1), 15);
  EXPECT_EQ(NXR_MeasurementEdgeDetect(nullptr, 3, 0), 20);
  ImageBuffer* bare = MakeImage(8, 8);
  EXPECT_EQ(NXR_MeasurementEdgeDetect(bare, 3, 0), 60);
  EXPECT_EQ(NXR_MeasurementEdgeDetect(bare, 3, 9), 60);
}

TEST_F(EdgesTest, FindPointRefinesTheStrongestSample) {
  ImageBuffer* image = MakeImage(32, 32);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  int status = -1, found = -1;
  NXR_MeasurementFindPoint(image, &status, &found);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
  // A vertical edge between columns 15 and 16: the Sobel ridge is flat
  // across the two columns and along the rows, so the first ridge sample
  // (row 1, column 15) wins and both refinements land half-way.
  Paint(image, [](int x, int) { return x >= 16 ? 200.0 : 0.0; });
  ASSERT_EQ(NXR_MeasurementEdgeDetect(image, 3, 0), 0);
  const NXR_POINT_2Df p = NXR_MeasurementFindPoint(image, &status, &found);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 1);
  EXPECT_FLOAT_EQ(p.x, 15.5f);
  EXPECT_FLOAT_EQ(p.y, 1.5f);
  // The same plane seen through an ROI starting on the ridge's second
  // column: the maximum lies on the ROI's first column and is not refined.
  const ROI roi{16, 31, 31, 0};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  const NXR_POINT_2Df q = NXR_MeasurementFindPoint(image, &status, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(q.x, 16.0f);
  EXPECT_FLOAT_EQ(q.y, 1.5f);
}

TEST_F(EdgesTest, StructureLifecycleAndRoi) {
  ImageBuffer* image = MakeImage(40, 30);
  int status = -1;
  EXPECT_EQ(NXR_MeasurementIsStructurePresent(image, &status), 0);
  EXPECT_EQ(NXR_MeasurementDestroyStructure(image), 60);
  EXPECT_EQ(NXR_MeasurementDestroyStructure(nullptr), 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  EXPECT_EQ(NXR_MeasurementIsStructurePresent(image, &status), 1);

  // Whole image while the ROI is off.
  ROI r = NXR_MeasurementGetROI(image, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 29);
  EXPECT_EQ(r.right, 39);
  EXPECT_EQ(r.bottom, 0);
  // Corners in reverse order, reaching past the image: stored in order,
  // returned clamped.
  const ROI reversed{50, -3, 5, 12};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &reversed), 0);
  EXPECT_EQ(NXR_MeasurementGetROIFlag(image, &status), 1);
  r = NXR_MeasurementGetROI(image, &status);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 12);
  EXPECT_EQ(r.right, 39);
  EXPECT_EQ(r.bottom, 0);
  // Rows counted from the top with the coordinate flag 1.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 1), 0);
  const ROI fromTop{2, 3, 10, 8};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &fromTop), 0);
  EXPECT_EQ(nxr::gauge::FindMeasurement(image)->roi.top, 26);
  EXPECT_EQ(nxr::gauge::FindMeasurement(image)->roi.bottom, 21);
  r = NXR_MeasurementGetROI(image, &status);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 8);
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 0), 0);
  ASSERT_EQ(NXR_MeasurementClearROI(image), 0);
  EXPECT_EQ(NXR_MeasurementGetROIFlag(image, &status), 0);

  EXPECT_EQ(NXR_MeasurementSetBestFitParameters(image, {7, 1.0f}), 0);
  EXPECT_EQ(NXR_MeasurementSetBestFitParameters(image, {7, 1.01f}), 15);
  BestFitParameters bf{};
  EXPECT_EQ(NXR_MeasurementGetBestFitParameters(image, &bf), 0);
  EXPECT_EQ(bf.method, 7);
  EXPECT_EQ(bf.fraction, 1.0f);

  // Duplication: sizes must match, and the copy is independent.
  ImageBuffer* other = MakeImage(41, 30);
  ASSERT_EQ(NXR_MeasurementCreateStructure(other), 0);
  EXPECT_EQ(NXR_MeasurementDuplicateStructure(other, image), 90);
  EXPECT_EQ(NXR_MeasurementIsStructurePresent(other, &status), 1);
  ImageBuffer* same = MakeImage(40, 30);
  EXPECT_EQ(NXR_MeasurementDuplicateStructure(same, other), 90);
  EXPECT_EQ(NXR_MeasurementDuplicateStructure(image, same), 60);
  EXPECT_EQ(NXR_MeasurementDuplicateStructure(same, image), 0);
  BestFitParameters copied{};
  EXPECT_EQ(NXR_MeasurementGetBestFitParameters(same, &copied), 0);
  EXPECT_EQ(copied.method, 7);

  // The image's own duplication carries the Structure along.
  ImageBuffer* twin = Adopt(NXR_DuplicateImageBuffer(image, &status));
  ASSERT_EQ(status, 0);
  EXPECT_EQ(NXR_MeasurementIsStructurePresent(twin, &status), 1);
}

TEST_F(EdgesTest, CircleCentreFollowsTheCoordinateFlag) {
  ImageBuffer* image = MakeImage(20, 10);
  const CircleRecord c{3.0f, 2.0f, 1.0f};
  int status = -1;
  NXR_POINT_2Df p = NXR_MeasurementGetCircleCenterPoint(image, &c, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.y, 2.0f);
  NXR_SetImageCoordinateSystemFlag(image, 1);
  p = NXR_MeasurementGetCircleCenterPoint(image, &c, &status);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.y, 7.0f);
  NXR_MeasurementGetCircleCenterPoint(nullptr, &c, &status);
  EXPECT_EQ(status, 20);
}

}  // namespace
