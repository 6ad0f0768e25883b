// Object parameters and the statistics over the qualifying objects.
#include <cmath>

#include "blob_fixture.h"
#include "nxr/calibration.h"

// Draws small shapes whose measures can be counted by hand and checks what blob analysis reports
// for them: perimeter, projections, centroid, area and the statistics over several objects. Each
// test draws first, then calls NXR_BlobAnalysisFindObjects, and then reads results by object
// number, counted from 0. Where the bin filter is changed after the search,
// NXR_BlobAnalysisComputeObjectParameters is run again before the counts are read. Getters return
// their value and report failure through a status argument, so a 0 has to be read together with
// the status.
TEST_F(BlobTest, IsolatedPixelMeasuresOneByOneWithPerimeterFour) {
  SetGrey(image_, 10, 10);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 1.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectXAxisProjection(image_, 0, &status), 1.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectYAxisProjection(image_, 0, &status), 1.0f);
  // All four sides of the lone pixel face background and each counts 1, so the sum is 4.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectPerimeter(image_, 0, &status), 4.0f);
  const NXR_POINT_2Df c = NXR_BlobAnalysisGetObjectCentroid(image_, 0, &status);
  EXPECT_EQ(c.x, 10.0f);
  EXPECT_EQ(c.y, 10.0f);
  // The search found one object, so number 1 is already out of range: the getter returns 0 and the
  // status carries the error.
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 1, &status), 0.0f);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

TEST_F(BlobTest, SquareHasPerimeterTwelveAndAnUnmarkedCentre) {
  Box(image_, 10, 10, 12, 12);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // Each of the four corner pixels has two open sides and each of the four edge middles has one: 4
  // * 2 + 4 * 1 = 12. The centre has none.
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetObjectPerimeter(image_, 0, &status), 12.0f);
  // The drawn perimeter is the boundary plane: all but the centre.
  ImageBuffer* canvas = MakeImage(32, 24);
  // The drawing takes its colour from the canvas. Pure red lets the red channel alone tell drawn
  // pixels (255) from untouched ones (0).
  canvas->settings.line.color = RgbColor{255, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectPerimeterIndirect(image_, canvas, 0, 0), 0);
  for (int y = 10; y <= 12; ++y)
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(Red(canvas, x, y), (x == 11 && y == 11) ? 0 : 255);
}

TEST_F(BlobTest, StaircaseSidesAreCutDiagonally) {
  // The last string lands on row 10 and the first on row 11, because rows count upwards.
  Art(image_, 10, 10, {"#  ",
                       "## "});
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // Pixel (10, 11): left 1, right 0.5 + g, top 1. Pixel (10, 10): left 1,
  // bottom 1. Pixel (11, 10): right 1, bottom 1, top g + 0.5.
  const float g = std::sqrt(2.0f) / 4.0f;
  // The three pixels add up to (2.5 + g) + 2 + (2.5 + g) = 7 + 2g, about 7.707. Square sides would
  // give 8; the cut replaces two half sides by one diagonal of length 2g, about 0.707.
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectPerimeter(image_, 0, &status), 7.0f + 2.0f * g, 1e-5f);
}

TEST_F(BlobTest, MedianOfQualifyingPixelCounts) {
  struct Case { std::vector<int> lengths; float median, average; };
  // Sorted, the first case is 1, 3, 5, 9: with an even count the median is the mean of the middle
  // two, (3 + 5) / 2 = 4, while the average is 18 / 4 = 4.5. The odd count takes the middle value
  // itself.
  const Case cases[] = {{{5, 1, 3, 9}, 4.0f, 4.5f}, {{5, 1, 3}, 3.0f, 3.0f}};
  for (const Case& c : cases) {
    ImageBuffer* image = MakeImage(32, 24);
    int y = 2;
    for (int length : c.lengths) {
      // Columns 2 to 1 + length hold exactly length pixels, so a length of 1 is the single column
      // 2.
      Box(image, 2, y, 1 + length, y);
      // A step of 3 leaves two empty rows between bars, which keeps them separate objects.
      y += 3;
    }
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
    int status = -1;
    EXPECT_EQ(NXR_BlobAnalysisGetMedianObjectArea(image, &status), c.median);
    EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetAverageObjectArea(image, &status), c.average);
  }
}

TEST_F(BlobTest, CentroidFollowsTheCoordinateFlag) {
  ImageBuffer* image = MakeImage(20, 100);
  Box(image, 4, 9, 6, 11);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  // The flag is raised after the search, so the getter has to mirror an already measured centroid:
  // grid row 10 of 100 rows becomes 99 - 10 = 89.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 1), 0);
  int status = -1;
  const NXR_POINT_2Df c = NXR_BlobAnalysisGetObjectCentroid(image, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.x, 5.0f);
  EXPECT_EQ(c.y, 89.0f);
}

TEST_F(BlobTest, StatisticsOverQualifyingObjectsAndTheRoi) {
  Box(image_, 2, 2, 3, 3);    // 4 pixels
  Box(image_, 10, 2, 13, 3);  // 8 pixels
  Box(image_, 20, 2, 22, 5);  // 12 pixels
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image_, {5.0f, 20.0f}), 0);
  int status = -1;
  // The flag reads 1 although the test sets nothing but the bin size.
  EXPECT_EQ(NXR_BlobAnalysisGetLimitBinSizeFlag(image_, &status), 1);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 2);
  // Full-scale statistics ignore the bin, so the 4-pixel object still sets the minimum here.
  const BlobAnalysisAreaRange all = NXR_BlobAnalysisGetFullScaleMinMaxObjectArea(image_, &status);
  EXPECT_EQ(all.minimum, 4.0f);
  EXPECT_EQ(all.maximum, 12.0f);
  const BlobAnalysisAreaRange q = NXR_BlobAnalysisGetMinMaxObjectArea(image_, &status);
  EXPECT_EQ(q.minimum, 8.0f);
  EXPECT_EQ(q.maximum, 12.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetTotalObjectArea(image_, &status), 20.0f);
  // With no ROI set, the divisor is the whole image: 20 of 768 pixels, about 2.6 percent.
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetAreaPercentage(image_, &status), 100.0f * 20 / (32 * 24));
  float extents[4] = {};
  ASSERT_EQ(NXR_BlobAnalysisPostComputeExtentsOfAllObjects(image_, extents), 0);
  // The order is smallest x, smallest y, largest x, largest y. The filtered object at (2, 2) does
  // not widen the box.
  EXPECT_EQ((std::vector<float>(extents, extents + 4)), (std::vector<float>{10, 2, 22, 5}));
  // Turning the filter off keeps the pair.
  ASSERT_EQ(NXR_BlobAnalysisSetLimitBinSizeFlag(image_, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 3);
  EXPECT_EQ(NXR_BlobAnalysisGetBinSize(image_, &status).maximum, 20.0f);
  // A bin no object fits leaves every qualifying statistic at 0.
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image_, {100.0f, 200.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  // The filter was switched off above, yet the new bin excludes all three objects: setting a bin
  // size turns the filter on again.
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetMedianObjectArea(image_, &status), 0.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetMinMaxObjectArea(image_, &status).maximum, 0.0f);
  EXPECT_EQ(NXR_BlobAnalysisPostComputeExtentsOfAllObjects(image_, extents), NXR_BLOB_NO_OBJECT);
}

TEST_F(BlobTest, LengthsAndAreasFollowTheCalibration) {
  Box(image_, 2, 2, 5, 3);  // 4 x 2
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image_, {0.001f, 0.002f}), 0);
  ASSERT_EQ(NXR_SetLinearUnits(image_, NXR_UNITS_MILLIMETRE), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // The coefficients are scaled by 1000 for millimetres, giving 1 per column and 2 per row: 4 * 1
  // = 4 across and 2 * 2 = 4 up. One pixel therefore covers 2 units of area, and 8 pixels cover
  // 16.
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetObjectXAxisProjection(image_, 0, &status), 4.0f);
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetObjectYAxisProjection(image_, 0, &status), 4.0f);
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetObjectArea(image_, 0, &status), 8.0f * 2.0f);
  // The diameter is that of a circle of equal calibrated area, sqrt(4 * 16 / pi), about 4.51.
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisGetObjectEquivalentDiameter(image_, 0, &status),
                  std::sqrt(16.0f * 4.0f / 3.1415927f));
}
