// Shape measures and separated perimeters.
#include <cmath>
#include <iterator>
#include <utility>

#include "blob_fixture.h"
#include "nxr/analysis/blob/blob_structure.h"

namespace {
constexpr float kPi = 3.1415927f;
}

TEST_F(BlobTest, PrincipalAxesOfBars) {
  struct Case { const char* name; std::vector<std::string> art; float major, minor; };
  const Case cases[] = {
      {"horizontal", {"######"}, kPi / 2, 0.0f},
      {"vertical", {"#", "#", "#", "#"}, kPi / 2, 0.0f},
      {"rising", {"   #", "  # ", " #  ", "#   "}, 5 * kPi / 4, 3 * kPi / 4},
  };
  for (const Case& c : cases) {
    ImageBuffer* image = MakeImage(32, 24);
    Art(image, 5, 5, c.art);
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
    float major = -1, minor = -1;
    ASSERT_EQ(NXR_BlobAnalysisPostComputePrincipalAxisAngles(image, 0, &major, &minor), 0);
    EXPECT_NEAR(major, c.major, 1e-5f) << c.name;
    EXPECT_NEAR(minor, c.minor, 1e-5f) << c.name;
  }
}

TEST_F(BlobTest, CirclesAboutTheCentroid) {
  ImageBuffer* image = MakeImage(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100) SetGrey(image, x, y);
  SetGrey(image, 2, 2);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  ASSERT_EQ(Count(image), 2);
  int status = -1;
  ASSERT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 1), 0);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, 1, &status), 20.0f, 2.0f);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, 1, &status), 20.0f, 0.01f);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleRadius(image, 1, &status), 10.0f, 0.01f);
  ASSERT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 0), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, 0, &status), 0.0f);
  // A ROI holding none of the disc's boundary pixels: 58, diameters kept.
  const ROI inner{16, 24, 24, 16};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &inner), 0);
  EXPECT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 1), NXR_BLOB_NO_BOUNDARY_PIXEL);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, 1, &status), 20.0f, 0.01f);
}

TEST_F(BlobTest, LongestChordRunsBetweenEndPixelCentres) {
  Box(image_, 5, 3, 5, 12);  // 1 x 10
  Box(image_, 10, 3, 13, 5);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  NXR_POINT_2Df a{}, b{};
  int status = -1;
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisComputeObjectExtents(image_, 0, &a, &b, &status), 9.0f);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.y, 3.0f);
  EXPECT_EQ(b.y, 12.0f);
  float length = 0.0f;
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestExtentsObject(image_, &a, &b, &length, &status),
            0);
  EXPECT_FLOAT_EQ(length, 9.0f);
}

TEST_F(BlobTest, FarthestPixelFromALineIsTheFirstInScanOrder) {
  Box(image_, 4, 4, 8, 8);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  const NXR_POINT_2Df p = NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
      image_, 0, {6.0f, 0.0f}, {6.0f, 20.0f}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, 4.0f);
  ImageBuffer* image = MakeImage(32, 24);
  Box(image, 6, 2, 6, 9);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(image, 0, {6.0f, 0.0f},
                                                                     {6.0f, 20.0f}, &status);
  EXPECT_EQ(status, NXR_BLOB_NO_POINT_OFF_LINE);
}

TEST_F(BlobTest, HistogramCountsTheRoi) {
  Box(image_, 0, 0, 31, 23, 100);
  const ROI roi{0, 9, 9, 0};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  std::vector<int> counts(256, -1);
  ASSERT_EQ(NXR_BlobAnalysisGetHistogram(image_, counts.data()), 0);
  EXPECT_EQ(counts[100], 100);
  EXPECT_EQ(counts[99] + counts[101] + counts[0], 0);
}

TEST_F(BlobTest, RingSeparatesIntoOuterAndInnerPerimeters) {
  ImageBuffer* ring = MakeImage(32, 24);
  Art(ring, 5, 5, {"#########",
                   "#########",
                   "#########",
                   "###   ###",
                   "###   ###",
                   "###   ###",
                   "#########",
                   "#########",
                   "#########"});
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(ring), 0);
  ASSERT_EQ(Count(ring), 1);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ring, 0, &status), 0);
  EXPECT_EQ(status, NXR_BLOB_NO_SEPARATED_PERIMETERS);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(ring, 0), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ring, 0, &status), 2);
  EXPECT_EQ(NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(ring, 0, &status), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 0, &status), 32);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 1, &status), 12);
  std::vector<NXR_POINT_2Df> outer(32);
  ASSERT_EQ(NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(ring, 0, 0, outer.data()), 0);
  EXPECT_EQ(outer[0].x, 5.0f);
  EXPECT_EQ(outer[0].y, 5.0f);
  NXR_POINT_2Di e1{}, e2{};
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(ring, 0, 0, &e1, &e2, &status),
              std::sqrt(128.0f), 1e-4f);
  EXPECT_EQ(e1.x, 5);
  EXPECT_EQ(e1.y, 5);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 2, &status), 0);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

// Searches over one object's pixels take them from the labelling's runs, or
// stay inside the object's measured bounds, while the labels are the
// measured ones; either must find what a scan of the whole region finds, on
// ragged objects whose bounds touch the region's edges.
TEST_F(BlobTest, BoundedObjectSearchesMatchAWholeRegionScan) {
  ImageBuffer* image = MakeImage(83, 57);
  unsigned state = 777;
  for (int y = 0; y < 57; ++y)
    for (int x = 0; x < 83; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 7 < 4) SetGrey(image, x, y);
    }
  const ROI region{3, 50, 75, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &region), 0);
  ASSERT_EQ(NXR_BlobAnalysisThresholdObjects(image), 0);
  auto& blob = *static_cast<nxr::blob::BlobAnalysisStructure*>(
      image->slots[nxr::kBlobAnalysis].structure);
  ASSERT_GT(blob.objectCount, 3);
  // Lines across, along and beside the rows (whose distances tie along a
  // run), and nearly along them (whose rounded distances stand still for a
  // few pixels at a time).
  const std::pair<NXR_POINT_2Df, NXR_POINT_2Df> lines[] = {
      {{0.0f, 0.0f}, {60.0f, 45.0f}},    {{0.0f, 30.0f}, {80.0f, 30.0f}},
      {{40.0f, 0.0f}, {40.0f, 56.0f}},   {{0.0f, 20.5f}, {80.0f, 20.5001f}},
      {{83.0f, 0.0f}, {0.0f, 57.0f}},    {{10.0f, 60.0f}, {70.0f, 59.999f}},
  };
  constexpr int kLines = static_cast<int>(std::size(lines));
  struct Found {
    float chord;
    NXR_POINT_2Df end1, end2, far[kLines];
  };
  auto search = [&](int object) {
    Found f{};
    int status = -1;
    f.chord = NXR_BlobAnalysisComputeObjectExtents(image, object, &f.end1, &f.end2, &status);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < kLines; ++i)
      f.far[i] = NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
          image, object, lines[i].first, lines[i].second, &status);
    return f;
  };
  ASSERT_TRUE(blob.work.runsLabelled);
  for (int object = 0; object < blob.objectCount; ++object) {
    const Found fromRuns = search(object);
    blob.work.runsLabelled = false;  // as after a relabel by scanning: the bounds only
    const Found bounded = search(object);
    blob.measuredLabels = false;  // as after an edit: the whole region is scanned
    const Found whole = search(object);
    blob.measuredLabels = true;
    blob.work.runsLabelled = true;
    for (const Found& f : {fromRuns, bounded}) {
      EXPECT_EQ(f.chord, whole.chord) << object;
      EXPECT_EQ(f.end1.x, whole.end1.x) << object;
      EXPECT_EQ(f.end1.y, whole.end1.y) << object;
      EXPECT_EQ(f.end2.x, whole.end2.x) << object;
      EXPECT_EQ(f.end2.y, whole.end2.y) << object;
      for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(f.far[i].x, whole.far[i].x) << object << " line " << i;
        EXPECT_EQ(f.far[i].y, whole.far[i].y) << object << " line " << i;
      }
    }
  }
}
