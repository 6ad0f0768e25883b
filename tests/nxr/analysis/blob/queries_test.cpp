// Object queries and the two numberings.
#include "blob_fixture.h"

// Checks which object number a query answers with, both over all found objects (full scale) and
// over those that qualify after the bin filter and removals. Each test labels the image first;
// after a removal the parameters are recomputed before the next query. Queries over qualifying
// objects still answer with full-scale numbers, and a separate call translates a qualifying number
// into a full-scale one. The remaining tests cover label lookup by coordinate and the pixel list
// of one object, both of which depend on the ROI.
TEST_F(BlobTest, ExtremeObjectsByPixelCountPreferTheLowerNumber) {
  Box(image_, 2, 2, 11, 6);    // 50 pixels
  Box(image_, 14, 2, 21, 11);  // 80 pixels
  // Numbers follow the scan from the bottom row up and from left to right, so these boxes become
  // objects 0, 1 and 2.
  Box(image_, 2, 13, 11, 20);  // 80 pixels
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // Objects 1 and 2 tie at 80 pixels and the lower number wins.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(image_, &status), 1);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfSmallestFullScaleObject(image_, &status), 0);
  // A removed object can still be the largest full-scale object, never the
  // largest qualifying one.
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {15, 3}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(image_, &status), 1);
  // Two objects still qualify, so an answer of 2 can only be a full-scale number.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestObject(image_, &status), 2);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfSmallestObject(image_, &status), 0);
  float value = 0.0f;
  // Object 1 spans 10 rows but has been removed, so the maximum is the 8 rows of object 2.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfMaximumYAxisProjectionObject(image_, &value, &status),
            2);
  EXPECT_EQ(value, 8.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfMinimumYAxisProjectionObject(image_, &value, &status),
            0);
  EXPECT_EQ(value, 5.0f);
  // Qualifying numbers close the gap left by the removal: 0 stays 0, and 1 now means full-scale
  // object 2.
  EXPECT_EQ(NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
                image_, 1, &status),
            2);
  EXPECT_EQ(NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
                image_, 2, &status),
            -1);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

TEST_F(BlobTest, NoQualifyingObjectLeavesNothingToChoose) {
  Box(image_, 2, 2, 4, 4);
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image_, {100.0f, 200.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // This query signals failure with -1, which cannot be mistaken for an object.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestObject(image_, &status), -1);
  EXPECT_EQ(status, NXR_BLOB_NO_OBJECT);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfCentermostObject(image_, &status), -1);
  EXPECT_EQ(status, NXR_BLOB_NO_OBJECT);
  float value = 0.0f;
  // The projection queries return 0 on failure, which is also a valid object number, so the status
  // has to be checked before the result is used.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfMaximumXAxisProjectionObject(image_, &value, &status),
            0);
  EXPECT_EQ(status, NXR_BLOB_NO_OBJECT);
  EXPECT_EQ(NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
                image_, 0, &status),
            -1);
  EXPECT_EQ(status, NXR_BLOB_NO_OBJECT);
  // The bin does not touch the full-scale queries, so the 3 x 3 box is still found.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(image_, &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(BlobTest, ObjectAtCoordinateTellsBackgroundFromUnexamined) {
  Box(image_, 5, 5, 7, 7);
  const ROI roi{2, 15, 20, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  struct Case { NXR_POINT_2Di pixel; int label, status; };
  // Inside the ROI a pixel has its object number, or -1 for background; outside the ROI but inside
  // the image it has -3. A row outside the 24 rows also gives -1, this time with an error status,
  // so -1 alone does not prove background.
  const Case cases[] = {{{6, 6}, 0, 0}, {{10, 10}, -1, 0}, {{25, 20}, -3, 0},
                        {{0, 30}, -1, NXR_INVALID_PARAMETER}, {{0, -1}, -1, NXR_INVALID_PARAMETER}};
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberAtCoordinate(image_, c.pixel, &status), c.label);
    EXPECT_EQ(status, c.status);
  }
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image_, 1), 0);
  // With the flag at 1, row 17 counted from the top is grid row 6, which lies in the box.
  EXPECT_EQ(Label(image_, 6, 23 - 6), 0);
}

TEST_F(BlobTest, CentermostTiesGoToTheLowerQualifyingNumber) {
  Box(image_, 4, 11, 6, 11);   // centroid (5, 11), 10.5 left of centre
  Box(image_, 25, 11, 27, 11); // centroid (26, 11), 10.5 right of centre
  Box(image_, 14, 2, 16, 2);   // centroid (15, 2), 9.5 below
  // The centre lies halfway between the two boxes of row 11, which makes their distances tie.
  const ROI roi{5, 21, 26, 1};  // centre (15.5, 11)
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // The scan meets row 2 first, so the nearest box is object 0 and the tied pair are objects 1 and
  // 2.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfCentermostObject(image_, &status), 0);
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {15, 2}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  // The removed object keeps full-scale number 0. Of the tied pair the left one has the lower
  // number and wins.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfCentermostObject(image_, &status), 1);
}

TEST_F(BlobTest, PixelListOfAnObjectStaysInsideTheCurrentRoi) {
  Box(image_, 5, 5, 9, 6);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  // The ROI is narrowed after the search: the labels stay, and the list is cut to the part of the
  // object inside the region.
  const ROI roi{7, 20, 20, 5};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  // There is room for all 10 pixels of the box, and the -1 filling shows which entries were
  // written.
  std::vector<NXR_POINT_2Df> points(10, NXR_POINT_2Df{-1, -1});
  std::vector<int> edges(10, -1);
  // Three columns (7 to 9) by two rows remain, listed row by row. A flag of 1 marks a pixel with a
  // differently labelled neighbour: (9, 5) has background at (10, 5), and the three pixels of row
  // 6 have it in row 7.
  ASSERT_EQ(NXR_BlobAnalysisGetListOfPixelsInObject(image_, 0, points.data(), 1, edges.data()), 0);
  const std::vector<std::pair<float, float>> expected = {{7, 5}, {8, 5}, {9, 5},
                                                         {7, 6}, {8, 6}, {9, 6}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(points[k].x, expected[k].first);
    EXPECT_EQ(points[k].y, expected[k].second);
  }
  EXPECT_EQ(points[6].x, -1.0f);
  // Only neighbours inside the ROI count: (7, 5) and (8, 5) see no other
  // label there.
  EXPECT_EQ((std::vector<int>(edges.begin(), edges.begin() + 7)),
            (std::vector<int>{0, 0, 1, 1, 1, 1, -1}));
}
