// LASER-line profiling: band positions, breaks and ends.
#include "../process/process_fixture.h"

namespace {

constexpr IntensityRange kBright{200.0f, 255.0f};

class LaserTest : public proctest::ProcessTest {
 protected:
  // A dark image with the measurement Structure.
  ImageBuffer* Scene(int w, int h) {
    ImageBuffer* image = Make(w, h, Grey(10));
    EXPECT_EQ(NXR_MeasurementCreateStructure(image), 0);
    return image;
  }
  // A horizontal band one row thick at row(x) for every column from x0 to x1.
  template <class Row>
  static void HorizontalBand(ImageBuffer* image, int x0, int x1, Row row) {
    for (int x = x0; x <= x1; ++x) Set(image, x, row(x), Grey(230));
  }
};

TEST_F(LaserTest, Checks) {
  ImageBuffer* image = Scene(40, 30);
  int status = -1;
  NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, 3, {200, 100}, 0,
                                                                    &status);
  EXPECT_EQ(status, 15);
  NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(image, 3, {100, 255.5f}, &status);
  EXPECT_EQ(status, 15);
  NXR_MeasurementLASERProfilingFindPositionOfBreakInVerticalLine(image, 8, kBright, &status);
  EXPECT_EQ(status, 40);
  NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, 3, kBright, 2, &status);
  EXPECT_EQ(status, 15);
  NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(Make(20, 20), 3, kBright, 0,
                                                                    &status);
  EXPECT_EQ(status, 60);
  // Nothing in range.
  const float x = NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(
      image, 3, kBright, 1, &status);
  EXPECT_EQ(status, 61);
  EXPECT_EQ(x, 0.0f);
  NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, 3, kBright, 0, &status);
  EXPECT_EQ(status, 61);
  const NXR_POINT_2Df edge =
      NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(image, 3, kBright, &status);
  EXPECT_EQ(status, 2360);
  EXPECT_EQ(edge.x, 0.0f);
  NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(image, 3, kBright, &status);
  EXPECT_EQ(status, 2360);
}

TEST_F(LaserTest, BandPositions) {
  ImageBuffer* image = Scene(40, 30);
  // A vertical band: column 12 on rows 0..9, column 20 on rows 10..13.
  for (int y = 0; y < 14; ++y) Set(image, y < 10 ? 12 : 20, y, Grey(240));
  int status = -1;
  EXPECT_NEAR(NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, 3, kBright,
                                                                                0, &status),
              (10 * 12 + 4 * 20) / 14.0f, 1e-4f);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, 3, kBright, 1,
                                                                              &status),
            12.0f);
  // An even number of rows: 12, 12, 20, 20 gives the upper middle value.
  ImageBuffer* even = Scene(40, 30);
  for (int y = 0; y < 4; ++y) Set(even, y < 2 ? 12 : 20, y, Grey(240));
  EXPECT_EQ(NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(even, 3, kBright, 1,
                                                                              &status),
            20.0f);
  // The horizontal twin; only the ROI counts.
  ImageBuffer* flat = Scene(40, 30);
  HorizontalBand(flat, 0, 39, [](int) { return 7; });
  Set(flat, 35, 25, Grey(240));
  const ROI roi{0, 29, 30, 0};
  ASSERT_EQ(NXR_MeasurementSetROI(flat, &roi), 0);
  EXPECT_EQ(NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(flat, 3, kBright, 0,
                                                                              &status),
            7.0f);
}

TEST_F(LaserTest, EdgeOfABand) {
  int status = -1;
  // Across the whole ROI: it does not end.
  ImageBuffer* across = Scene(60, 30);
  HorizontalBand(across, 0, 59, [](int) { return 12; });
  NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(across, 3, kBright, &status);
  EXPECT_EQ(status, 2361);
  // Present at the left, ending before column 40.
  ImageBuffer* left = Scene(60, 30);
  HorizontalBand(left, 0, 39, [](int) { return 12; });
  NXR_POINT_2Df p =
      NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(left, 3, kBright, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(p.x, 40.0f);
  EXPECT_EQ(p.y, 12.0f);
  // Present at the right only: scanned from the right end inward.
  ImageBuffer* right = Scene(60, 30);
  HorizontalBand(right, 25, 59, [](int) { return 17; });
  p = NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(right, 3, kBright, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(p.x, 24.0f);
  EXPECT_EQ(p.y, 17.0f);
  // The vertical twin.
  ImageBuffer* vertical = Scene(30, 60);
  for (int y = 0; y <= 44; ++y) Set(vertical, 9, y, Grey(240));
  p = NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(vertical, 3, kBright, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(p.x, 9.0f);
  EXPECT_EQ(p.y, 45.0f);
}

TEST_F(LaserTest, BreakOfABand) {
  int status = -1;
  // Row 10 left of column 30, row 20 from it on.
  ImageBuffer* image = Scene(60, 40);
  HorizontalBand(image, 0, 59, [](int x) { return x < 30 ? 10 : 20; });
  const NXR_POINT_2Df p =
      NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(image, 3, kBright, &status);
  ASSERT_EQ(status, 0);
  EXPECT_FLOAT_EQ(p.y, 15.0f);
  // The smoothed heights 14 at column 29 and 16 at 30 cross 15 half way.
  EXPECT_NEAR(p.x, 29.5f, 1e-4f);
  // Falling, and the vertical twin.
  ImageBuffer* vertical = Scene(40, 60);
  for (int y = 0; y < 60; ++y) Set(vertical, y < 20 ? 30 : 10, y, Grey(240));
  const NXR_POINT_2Df q =
      NXR_MeasurementLASERProfilingFindPositionOfBreakInVerticalLine(vertical, 3, kBright, &status);
  ASSERT_EQ(status, 0);
  EXPECT_FLOAT_EQ(q.x, 20.0f);
  EXPECT_NEAR(q.y, 19.5f, 1e-4f);
}

}  // namespace

namespace {

// A ROI stored wholly outside the image clamps to nothing: every gauge
// answers with a status instead of reading outside the plane or ending the
// process.
TEST_F(LaserTest, RoiOutsideTheImage) {
  ImageBuffer* image = Scene(40, 30);
  HorizontalBand(image, 0, 39, [](int) { return 12; });
  const ROI rois[] = {{100, 300, 200, 200}, {-50, -10, -20, -40}, {45, 10, 60, 5}};
  for (const ROI& roi : rois) {
    ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
    int status = -1;
    NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, 3, kBright, 0,
                                                                      &status);
    EXPECT_EQ(status, 61);
    NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, 3, kBright, 1,
                                                                      &status);
    EXPECT_EQ(status, 61);
    NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(image, 3, kBright, &status);
    EXPECT_EQ(status, 61);
    NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(image, 3, kBright, &status);
    EXPECT_EQ(status, 61);

    EXPECT_EQ(NXR_MeasurementEdgeDetect(image, 3, 0), 0);
    int found = -1;
    const NXR_POINT_2Df p = NXR_MeasurementFindPoint(image, &status, &found);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
  }
}

}  // namespace
