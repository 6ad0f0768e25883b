// Painting blob results and the region outline.
#include <cmath>

#include "blob_fixture.h"

class BlobDrawTest : public BlobTest {
 protected:
  void SetUp() override {
    BlobTest::SetUp();
    Box(image_, 3, 3, 5, 5);
    Box(image_, 10, 3, 16, 9);
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
    canvas_ = MakeImage(32, 24);
    canvas_->settings.line.color = RgbColor{200, 0, 0};
    canvas_->settings.fillColor = RgbColor{100, 0, 0};
  }
  int Painted() const {
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) n += Red(canvas_, x, y) != 0;
    return n;
  }
  ImageBuffer* canvas_ = nullptr;
};

TEST_F(BlobDrawTest, ObjectsTakeTheLineColourOnTheOutlineAndTheFillInside) {
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Red(canvas_, 3, 3), 200);
  EXPECT_EQ(Red(canvas_, 4, 4), 100);
  EXPECT_EQ(Red(canvas_, 13, 6), 100);
  EXPECT_EQ(Painted(), 9 + 49);
  // The analysed image is untouched by an Indirect form.
  EXPECT_EQ(Red(image_, 4, 4), 255);
}

TEST_F(BlobDrawTest, RemovedObjectIsPaintedAloneButNotWithAll) {
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {4, 4}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 24);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndirect(image_, canvas_, 0, 0), 0);
  EXPECT_EQ(Painted(), 24 + 9);
}

TEST_F(BlobDrawTest, BackgroundFillsTheRoiAroundQualifyingObjectsOnly) {
  const ROI roi{2, 12, 20, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawBackgroundIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 19 * 11 - 9 - 49);
  EXPECT_EQ(Red(canvas_, 1, 1), 0);
  // With a bin no object fits the whole ROI is background.
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image_, {1000.0f, 2000.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawBackgroundIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 19 * 11);
  ImageBuffer* empty = MakeImage(32, 24);
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsIndirect(image_, empty, 0), 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Red(empty, x, y), 0);
}

TEST_F(BlobDrawTest, CopyFlagStartsFromTheAnalysedImage) {
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndirect(image_, canvas_, 0, 1), 0);
  EXPECT_EQ(Red(canvas_, 12, 6), 255);  // copied, not painted
  EXPECT_EQ(Red(canvas_, 4, 4), 100);
}

TEST_F(BlobDrawTest, SkeletonAndPerimeterDrawingsNeedTheirTables) {
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 1), NXR_BLOB_NO_SKELETONS);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeter(image_, 1, 0),
            NXR_BLOB_NO_SEPARATED_PERIMETERS);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 2), NXR_INVALID_PARAMETER);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectSkeleton(image_, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectSkeletonIndirect(image_, canvas_, 1, 0, 0), 0);
  // The skeleton of a square lies inside it and keeps its centre.
  EXPECT_GT(Painted(), 0);
  EXPECT_EQ(Red(canvas_, 13, 6), 200);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      if (Red(canvas_, x, y)) {
        EXPECT_EQ(Label(image_, x, y), 1);
      }
  // An object outside the ROI has no skeleton points.
  const ROI roi{20, 20, 30, 12};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectSkeleton(image_, 0), 0);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 0), NXR_BLOB_SKELETON_NOT_COMPUTED);
  // A separated object's perimeters; one that was not separated has none.
  ASSERT_EQ(NXR_BlobAnalysisClearROI(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image_, 1), 0);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeter(image_, 0, 0), NXR_INVALID_PARAMETER);
  ImageBuffer* outline = MakeImage(32, 24);
  outline->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeterIndirect(image_, outline, 1, 0, 0), 0);
  EXPECT_EQ(Red(outline, 10, 3), 200);
  EXPECT_EQ(Red(outline, 13, 6), 0);
}

TEST_F(BlobDrawTest, PrincipalAxisSpansTwiceTheExtentDiagonalDirectly) {
  ImageBuffer* image = MakeImage(64, 24);
  Box(image, 0, 10, 63, 10, 50);  // a grey row below the band
  Box(image, 26, 10, 33, 10);     // 8 x 1, centroid (29.5, 10), D = sqrt(65)
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  image->settings.line.color = RgbColor{0, 0, 0};
  ImageBuffer* direct = MakeImage(64, 24);
  direct->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(image, direct, 0, 0.0f, 0), 0);
  int lit = 0;
  for (int x = 0; x < 64; ++x) lit += Red(direct, x, 10) == 200;
  // From trunc(29.5 + 4.03) = 33 to trunc(29.5 - 4.03) = 25, end pixel left out.
  EXPECT_EQ(lit, 8);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectPrincipalAxis(image, 0, 0.0f), 0);
  // From trunc(29.5 + 8.06) = 37 to trunc(29.5 - 8.06) = 21, end pixel left
  // out: columns 22..37 turn black, the rest of the row stays as it was.
  for (int x = 0; x < 64; ++x)
    EXPECT_EQ(Red(image, x, 10), x >= 22 && x <= 37 ? 0 : 50) << x;
}

TEST_F(BlobDrawTest, RoiOutlineFollowsTheEffectiveRoi) {
  const ROI roi{4, 10, 12, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  canvas_->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawROIIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Red(canvas_, 4, 2), 200);
  EXPECT_EQ(Red(canvas_, 12, 2), 200);
  EXPECT_EQ(Red(canvas_, 8, 10), 200);
  EXPECT_EQ(Red(canvas_, 8, 6), 0);
}
