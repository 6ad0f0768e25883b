// The common tool-structure operations as blob analysis offers them, and the
// structure's life with its image.
#include "blob_fixture.h"

// Checks the operations around the analysis itself: storing and reading the ROI, the error codes
// for unusable images and arguments, drawing the ROI, and copying or destroying the structure. The
// ROI is kept in grid rows counted from the bottom and converted on both setting and reading, so
// the coordinate flag decides which order of top and bottom is valid. A refused call is expected
// to leave the earlier state in place. The last test follows a structure copied along with its
// image and outliving the original.
TEST_F(BlobTest, SetRoiMirrorsRowsWithCoordinateFlagOne) {
  ImageBuffer* image = MakeImage(50, 100);
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 1), 0);
  const ROI roi{10, 5, 40, 30};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &roi), 0);
  int status = -1;
  const ROI back = NXR_BlobAnalysisGetROI(image, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.top, 5);
  EXPECT_EQ(back.right, 40);
  EXPECT_EQ(back.bottom, 30);
  // Stored in grid rows: top 94, bottom 69.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 0), 0);
  const ROI grid = NXR_BlobAnalysisGetROI(image, &status);
  // Each edge is mirrored within the 100 rows: 99 - 5 = 94 and 99 - 30 = 69.
  EXPECT_EQ(grid.top, 94);
  EXPECT_EQ(grid.bottom, 69);
}

TEST_F(BlobTest, SetRoiRefusesDegenerateRegionsAndKeepsThePrevious) {
  const ROI good{2, 20, 30, 3};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &good), 0);
  // In turn: left equals right, top equals bottom, left beyond right, and top below bottom. The
  // last would be valid with the coordinate flag at 1, where rows count from the top.
  for (const ROI bad : {ROI{5, 20, 5, 3}, ROI{2, 7, 30, 7}, ROI{9, 20, 4, 3}, ROI{2, 3, 30, 20}}) {
    EXPECT_EQ(NXR_BlobAnalysisSetROI(image_, &bad), NXR_INVALID_PARAMETER);
    int status = -1;
    const ROI now = NXR_BlobAnalysisGetROI(image_, &status);
    EXPECT_EQ(now.left, 2);
    EXPECT_EQ(now.top, 20);
    // The flag stays raised as well, so the refused region neither replaces nor switches off the
    // good one.
    EXPECT_EQ(NXR_BlobAnalysisGetROIFlag(image_, &status), 1);
  }
}

TEST_F(BlobTest, GetRoiClampsToTheImageOrReportsTheWholeImage) {
  int status = -1;
  ROI whole = NXR_BlobAnalysisGetROI(image_, &status);
  EXPECT_EQ(status, 0);
  // The edges are inclusive, so the 32 x 24 image ends at column 31 and row 23.
  EXPECT_EQ((std::vector<int>{whole.left, whole.top, whole.right, whole.bottom}),
            (std::vector<int>{0, 23, 31, 0}));
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image_, 1), 0);
  whole = NXR_BlobAnalysisGetROI(image_, &status);
  EXPECT_EQ((std::vector<int>{whole.left, whole.top, whole.right, whole.bottom}),
            (std::vector<int>{0, 0, 31, 23}));
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image_, 0), 0);
  // A region reaching past the image is accepted when set; reading it back cuts -5 to 0 and 40 to
  // 23.
  const ROI partly{-5, 40, 20, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &partly), 0);
  const ROI clamped = NXR_BlobAnalysisGetROI(image_, &status);
  EXPECT_EQ((std::vector<int>{clamped.left, clamped.top, clamped.right, clamped.bottom}),
            (std::vector<int>{0, 23, 20, 2}));
  // After ClearROI a raised flag leaves the single pixel (0, 0).
  ASSERT_EQ(NXR_BlobAnalysisClearROI(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisSetROIFlag(image_, 1), 0);
  const ROI single = NXR_BlobAnalysisGetROI(image_, &status);
  EXPECT_EQ((std::vector<int>{single.left, single.top, single.right, single.bottom}),
            (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(BlobTest, OperationsReportTheirChecksInOrder) {
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisFindObjects(nullptr), NXR_NULL_IMAGE);
  int plainStatus = -1;
  ImageBuffer* plain = NXR_CreateImageBuffer(8, 8, &plainStatus);
  images_.push_back(plain);
  // For this question a missing structure is a valid answer, not an error, so the status stays 0.
  EXPECT_EQ(NXR_BlobAnalysisIsStructurePresent(plain, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_BlobAnalysisFindObjects(plain), NXR_NO_BLOB_ANALYSIS);
  // The value 0 alone does not reveal the failure, since 0 is returned in place of a selector; the
  // status does.
  EXPECT_EQ(NXR_BlobAnalysisGetGrayscaleVar(plain, &status), 0);
  EXPECT_EQ(status, NXR_NO_BLOB_ANALYSIS);
  EXPECT_EQ(NXR_BlobAnalysisSetGrayscaleVar(image_, 8), NXR_INVALID_GRAYSCALE_VARIABLE);
  EXPECT_EQ(NXR_BlobAnalysisSetGrayscaleVar(image_, -1), NXR_INVALID_GRAYSCALE_VARIABLE);
  // Both refused values leave the selector at 3.
  EXPECT_EQ(NXR_BlobAnalysisGetGrayscaleVar(image_, &status), 3);
  ASSERT_EQ(NXR_Shutdown(), 0);
  // The image and its structure still exist, yet the call stops at the check that the library is
  // running.
  EXPECT_EQ(NXR_BlobAnalysisFindObjects(image_), NXR_NOT_INITIALIZED);
  // Starting the library again restores the state in which the test began.
  ASSERT_EQ(NXR_Initialize(), 0);
}

TEST_F(BlobTest, DrawRoiIndirectNeedsImagesOfOneSize) {
  ImageBuffer* other = MakeImage(16, 16);
  // The sizes are compared before anything is drawn, which the loop over the untouched target
  // confirms.
  EXPECT_EQ(NXR_BlobAnalysisDrawROIIndirect(image_, other, 1), NXR_DIFFERENT_IMAGES);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Red(other, x, y), 0);
  ImageBuffer* same = MakeImage(32, 24);
  EXPECT_EQ(NXR_BlobAnalysisDrawROIIndirect(image_, same, 0), 0);
}

TEST_F(BlobTest, DuplicatingTheImageCopiesTheStructureDeeply) {
  Box(image_, 3, 3, 6, 6);
  // Naming a background pixel is accepted, even before the first search.
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {20, 20}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  // Separating first gives the copy perimeter lists to carry over, besides the labels and
  // measures.
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image_, 0), 0);
  int status = -1;
  ImageBuffer* copy = NXR_DuplicateImageBuffer(image_, &status);
  ASSERT_EQ(status, 0);
  images_.push_back(copy);
  EXPECT_EQ(NXR_BlobAnalysisIsStructurePresent(copy, &status), 1);
  EXPECT_EQ(Count(copy), 1);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(copy, 0, &status), 1);
  // Changing the original leaves the copy as it was.
  ASSERT_EQ(NXR_BlobAnalysisDestroyStructure(image_), 0);
  // The original structure is gone by now, so the 4 x 4 = 16 pixels must come from data the copy
  // holds itself.
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(copy, 0, &status), 16.0f);
  // A second destroy finds nothing and reports that.
  EXPECT_EQ(NXR_BlobAnalysisDestroyStructure(image_), NXR_NO_BLOB_ANALYSIS);
  // Duplicating onto an image of another size is refused.
  ImageBuffer* small = MakeImage(8, 8);
  EXPECT_EQ(NXR_BlobAnalysisDuplicateStructure(small, copy), NXR_DIFFERENT_IMAGES);
  // The target comes first and the source second. The source has lost its structure, so there is
  // nothing to copy.
  EXPECT_EQ(NXR_BlobAnalysisDuplicateStructure(copy, image_), NXR_NO_BLOB_ANALYSIS);
}
