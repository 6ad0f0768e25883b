// Erosion, dilation with merging, relabelling and hole filling.
#include "blob_fixture.h"

// Exercises the operations that change labels after an analysis. The tests draw boxes or text art
// on the fixture's image, find the objects, then erode, dilate or fill and check counts, labels
// and areas worked out by hand. Where erosion removes or splits an object, the properties are
// recomputed before the count is read, whereas the dilation and fill tests read the new count
// directly. Filling additionally needs the object's perimeters separated first.
TEST_F(BlobTest, ErodingOnceRemovesATwoPixelWideObject) {
  Box(image_, 3, 3, 4, 12);     // 2 wide
  Box(image_, 10, 3, 14, 7);    // 5 x 5
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisErodeAllObjects(image_, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisRecomputeObjectProperties(image_), 0);
  ASSERT_EQ(Count(image_), 1);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 9.0f);
  EXPECT_EQ(NXR_BlobAnalysisErodeAllObjects(image_, 0), NXR_INVALID_PARAMETER);
}

TEST_F(BlobTest, ObjectsTouchingEachOtherDoNotErodeWhereTheyTouch) {
  Box(image_, 3, 3, 5, 5);
  Box(image_, 8, 3, 10, 5);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  // Columns 3 to 5 grow by two on each side to 1 to 7, which closes the gap up to object 1 at
  // column 8.
  ASSERT_EQ(NXR_BlobAnalysisDilateObject(image_, 0, 2), 0);  // 0 now reaches column 7
  ASSERT_EQ(Label(image_, 7, 4), 0);
  ASSERT_EQ(NXR_BlobAnalysisErodeAllObjects(image_, 1), 0);
  // Object 1's column 8 meets object 0 directly, not background.
  EXPECT_EQ(Label(image_, 8, 4), 1);
  EXPECT_EQ(Label(image_, 7, 4), 0);
  // Column 10 faces background at column 11, so it is eroded while column 8 stays.
  EXPECT_EQ(Label(image_, 10, 4), -1);
}

TEST_F(BlobTest, DilationClosesAGapAndMergesIntoTheLowerNumber) {
  Box(image_, 3, 3, 6, 8);
  Box(image_, 9, 5, 12, 10);  // columns 7 and 8 are the gap
  Box(image_, 20, 15, 22, 17);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(Count(image_), 3);
  // Object 0 grows to column 7 and object 1 to column 8, so they touch and become object 0. The
  // third object moves down from number 2 to 1.
  ASSERT_EQ(NXR_BlobAnalysisDilateAllObjects(image_, 1), 0);
  EXPECT_EQ(Count(image_), 2);
  EXPECT_EQ(Label(image_, 11, 9), 0);
  EXPECT_EQ(Label(image_, 7, 6), 0);
  EXPECT_EQ(Label(image_, 21, 16), 1);
  // With 4-connectivity the touching objects keep their numbers.
  ImageBuffer* image = MakeImage(32, 24);
  Box(image, 3, 3, 6, 8);
  Box(image, 9, 5, 12, 10);
  ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  ASSERT_EQ(NXR_BlobAnalysisDilateAllObjects(image, 1), 0);
  EXPECT_EQ(Count(image), 2);
  EXPECT_EQ(Label(image, 11, 9), 1);
}

TEST_F(BlobTest, AnObjectSwallowedByDilationLeavesNoGapInTheNumbers) {
  // Row 0 is kept out of the region so that object 0 cannot grow below row 1, the lowest row that
  // object 1 reaches. Otherwise part of object 0 would survive.
  const ROI roi{0, 23, 31, 1};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  SetGrey(image_, 10, 1);       // object 0, a single pixel
  Box(image_, 6, 3, 14, 8);     // object 1: with n = 2 it covers all of 0's growth
  Box(image_, 25, 15, 26, 16);  // object 2
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(Count(image_), 3);
  // With 4-connectivity touching objects are not merged, so object 0 disappears by being covered
  // and not by joining object 1.
  ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image_, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisDilateAllObjects(image_, 2), 0);
  EXPECT_EQ(Count(image_), 2);
  EXPECT_EQ(Label(image_, 10, 1), 0);
  EXPECT_EQ(Label(image_, 25, 15), 1);
  int status = -1;
  // Object 1 grows from columns 6 to 14 and rows 3 to 8 to columns 4 to 16 and rows 1 to 10.
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 13.0f * 10.0f);
}

TEST_F(BlobTest, OpeningSplitsAnObjectAtABridge) {
  Box(image_, 2, 2, 8, 8);
  Box(image_, 9, 5, 11, 5);  // one-pixel bridge
  Box(image_, 12, 2, 18, 8);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(Count(image_), 1);
  // The bridge vanishes and each 7 x 7 box shrinks to 5 x 5, but both parts still carry number 0.
  // Dilating that one object therefore restores both, and the recomputation then numbers them
  // separately.
  ASSERT_EQ(NXR_BlobAnalysisErodeAllObjects(image_, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisDilateObject(image_, 0, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisRecomputeObjectProperties(image_), 0);
  EXPECT_EQ(Count(image_), 2);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 49.0f);
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 1, &status), 49.0f);
}

TEST_F(BlobTest, FillingARingMakesADisc) {
  Art(image_, 5, 5, {" ##### ",
                     "##   ##",
                     "#     #",
                     "#     #",
                     "##   ##",
                     " ##### "});
  SetGrey(image_, 8, 7);  // an object inside the hole joins the ring
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(Count(image_), 2);
  // Without separated perimeters the fill is refused with its own error code.
  EXPECT_EQ(NXR_BlobAnalysisFloodFillObject(image_, 0, 1, 0, nullptr),
            NXR_BLOB_NO_SEPARATED_PERIMETERS);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image_, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisFloodFillObject(image_, 0, 1, 0, nullptr), 0);
  ASSERT_EQ(Count(image_), 1);
  int status = -1;
  // The full 7 x 6 rectangle less its four corners, 38 pixels, including the inner object and the
  // rest of the hole.
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 7.0f * 6.0f - 4.0f);
  EXPECT_EQ(Label(image_, 8, 7), 0);
  EXPECT_EQ(Label(image_, 5, 5), -1);  // outside corner stays background
}

TEST_F(BlobTest, ARegionTouchingTheRoiEdgeIsNeverFilled) {
  Art(image_, 5, 5, {"#####",
                     "#   #",
                     "#   #",
                     "#####"});
  const ROI roi{5, 20, 25, 6};  // the ring's bottom row lies outside
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image_, 0), 0);
  // The hole's row 6 is the lowest row of the region, so the hole is open there. The call still
  // succeeds but leaves it as background.
  ASSERT_EQ(NXR_BlobAnalysisFloodFillObject(image_, 0, 1, 0, nullptr), 0);
  EXPECT_EQ(Label(image_, 7, 6), -1);
}
