// Thresholding and labelling: the band, connectivity, numbering, the ROI, the
// pixel list, border removal, removal by pixel and the adaptive threshold.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "blob_fixture.h"
#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/calibration.h"
#include "nxr/multiproc.h"

TEST_F(BlobTest, CornerContactJoinsOnlyWithConnectivityOne) {
  SetGrey(image_, 10, 10);
  SetGrey(image_, 11, 11);
  int connectivity = -1;
  ASSERT_EQ(NXR_BlobAnalysisGetCalculationParams(image_, &connectivity), 0);
  EXPECT_EQ(connectivity, 1);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 1);
  ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image_, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 2);
}

TEST_F(BlobTest, InvalidThresholdsAndConnectivityAreRefused) {
  const BlobAnalysisThresholds bad[] = {{10, 5}, {0, 256}, {-1, 10}, {0, -1}, {256, 256}};
  for (const auto t : bad) EXPECT_EQ(NXR_BlobAnalysisSetThresholds(image_, t), 15);
  int status = -1;
  const BlobAnalysisThresholds kept = NXR_BlobAnalysisGetThresholds(image_, &status);
  EXPECT_EQ(kept.low, 200.0f);
  EXPECT_EQ(kept.high, 255.0f);
  EXPECT_EQ(NXR_BlobAnalysisSetCalculationParams(image_, -1), 15);
  EXPECT_EQ(NXR_BlobAnalysisSetCalculationParams(image_, 2), 15);
}

// The band is [low - 0.49, high + 0.49]: with 128..128, luminance 127.6 is
// inside and 127.5 is not.
TEST_F(BlobTest, BandWidensEachThresholdByJustUnderHalfAGreyLevel) {
  // Colours whose luminance is about 127.6 and at most 127.5.
  auto luminance = [](int r, int g, int b) { return 0.299f * r + 0.587f * g + 0.114f * b; };
  int inside[3] = {-1, 0, 0}, outside[3] = {-1, 0, 0};
  for (int r = 120; r < 136; ++r)
    for (int g = 120; g < 136; ++g)
      for (int b = 100; b < 160; ++b) {
        const float v = luminance(r, g, b);
        if (inside[0] < 0 && v > 127.58f && v < 127.62f) inside[0] = r, inside[1] = g, inside[2] = b;
        if (outside[0] < 0 && v > 127.47f && v <= 127.5f) outside[0] = r, outside[1] = g, outside[2] = b;
      }
  ASSERT_GE(inside[0], 0);
  ASSERT_GE(outside[0], 0);
  SetPixel(image_, 5, 5, inside[0], inside[1], inside[2]);
  SetPixel(image_, 20, 5, outside[0], outside[1], outside[2]);
  ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image_, {128.0f, 128.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 1);
  EXPECT_EQ(Label(image_, 5, 5), 0);
  EXPECT_EQ(Label(image_, 20, 5), -1);
}

TEST_F(BlobTest, ObjectsAreNumberedByTheirFirstPixelFromTheBottomRow) {
  Box(image_, 20, 2, 22, 4);    // lowest first pixel: object 0
  Box(image_, 2, 3, 4, 10);     // object 1
  Art(image_, 10, 8, {"####",   // arms that start apart and meet above
                      "#  #",
                      "#  #"});
  Box(image_, 25, 15, 27, 16);  // object 3
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 4);
  EXPECT_EQ(Label(image_, 21, 3), 0);
  EXPECT_EQ(Label(image_, 3, 9), 1);
  EXPECT_EQ(Label(image_, 10, 8), 2);
  EXPECT_EQ(Label(image_, 13, 8), 2);
  EXPECT_EQ(Label(image_, 26, 16), 3);
}

// Runs and the gaps between them are written sixteen labels at a time:
// bars and gaps of every length from 1 to 40 (whole stores, a partial one,
// both) must come out exactly, over the labels of an earlier analysis of
// the complement, with the columns outside the region not examined.
TEST_F(BlobTest, EveryPixelOfBarsAndGapsOfAnyLengthIsLabelled) {
  ImageBuffer* image = MakeImage(140, 80);
  const ROI roi{3, 77, 136, 1};
  // Row y holds bars of length 1 + (y + k) % 40 separated by gaps of
  // 1 + (y + 2k) % 40, from column 4; odd rows stay empty so that each bar
  // is an object of its own.
  std::vector<std::vector<int>> want(80, std::vector<int>(140, -3));
  int next = 0;
  for (int y = 1; y <= 77; ++y) {
    for (int x = 3; x <= 136; ++x) want[y][x] = -1;
    if (y % 2 == 1) continue;
    for (int x = 4, k = 0; x <= 136; ++k) {
      const int length = 1 + (y + k) % 40;
      const int end = std::min(x + length - 1, 136);
      Box(image, x, y, end, y);
      for (int i = x; i <= end; ++i) want[y][i] = next;
      ++next;
      x = end + 1 + 1 + (y + 2 * k) % 40;
    }
  }
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {0.0f, 199.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  ASSERT_EQ(Count(image), next);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 140; ++x) ASSERT_EQ(Label(image, x, y), want[y][x]) << x << "," << y;
}

TEST_F(BlobTest, PixelsOutsideTheRoiAreNotExamined) {
  Box(image_, 2, 2, 20, 4);
  const ROI roi{5, 10, 15, 1};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 1);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image_, 0, &status), 11.0f * 3.0f);
  EXPECT_EQ(Label(image_, 3, 3), -3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Label(image_, 10, 8), -1);
}

TEST_F(BlobTest, RoiBeyondTheRightEdgeFindsNothing) {
  Box(image_, 0, 0, 31, 23);
  const ROI roi{40, 20, 60, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  EXPECT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 0);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 0);
  NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(image_, &status);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

TEST_F(BlobTest, OnlyListedPixelsBecomeObjectsAndRoiChangesDropTheList) {
  Box(image_, 2, 2, 10, 2);
  const NXR_POINT_2Di listed[] = {{2, 2}, {3, 2}, {7, 2}, {40, 40}, {-1, 0}};
  ASSERT_EQ(NXR_BlobAnalysisDisregardPixelsThatAreNotInPixelList(image_, listed, 5), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 2);
  EXPECT_EQ(Label(image_, 5, 2), -1);
  const ROI roi{0, 20, 30, 0};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(Count(image_), 1);
}

TEST_F(BlobTest, RemovedBorderKeepsTheNumberButNotTheQualification) {
  Box(image_, 28, 5, 31, 8);  // touches the image's right column
  Box(image_, 5, 5, 8, 8);
  const BorderRemovalFlags right{0, 1, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image_, &right), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  EXPECT_EQ(Count(image_), 2);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 1);
  EXPECT_EQ(NXR_BlobAnalysisIsObjectOnRemovedBorder(image_, 1, &status), 1);
  EXPECT_EQ(NXR_BlobAnalysisIsObjectOnRemovedBorder(image_, 0, &status), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
                image_, 0, &status),
            0);
}

TEST_F(BlobTest, RemovalByPixelOutlivesNewLabellings) {
  Box(image_, 2, 2, 4, 4);
  Box(image_, 10, 2, 12, 4);
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {11, 3}), 0);
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {11, 3}), 0);
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {20, 20}), 0);  // background
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisIsObjectRemoved(image_, 1, &status), 1);
  EXPECT_EQ(NXR_BlobAnalysisIsObjectRemoved(image_, 0, &status), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 1);
  // One entry for the pixel: a single un-remove brings the object back.
  ASSERT_EQ(NXR_BlobAnalysisUnRemoveObjectAtPixel(image_, {11, 3}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 2);
}

TEST_F(BlobTest, RemovalByPixelRefusesPixelsOutsideTheImage) {
  for (const NXR_POINT_2Di p : {NXR_POINT_2Di{32, 0}, NXR_POINT_2Di{-1, 5},
                                NXR_POINT_2Di{0, 24}, NXR_POINT_2Di{5, -1},
                                NXR_POINT_2Di{1 << 20, 1 << 20}}) {
    EXPECT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, p), NXR_INVALID_PARAMETER);
    EXPECT_EQ(NXR_BlobAnalysisUnRemoveObjectAtPixel(image_, p), NXR_INVALID_PARAMETER);
  }
  Box(image_, 2, 2, 4, 4);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfObjects(image_, &status), 1);
}

TEST_F(BlobTest, AdaptiveThresholdPicksAPercentileOfTheRoi) {
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 24; ++y) SetGrey(image_, x, y, static_cast<unsigned char>(10 + x));
  ASSERT_EQ(NXR_BlobAnalysisSetGrayscaleVar(image_, 0), 0);
  struct Case { float percentile; int limitFlag, limitMode; float limit, expected; };
  const Case cases[] = {{0, 0, 0, 0, 10},    {100, 0, 0, 0, 41},  {50, 0, 0, 0, 26},
                        {0, 1, 0, 30, 30},   {100, 1, 1, 30, 30}, {100, 1, 0, 30, 41}};
  for (const Case& c : cases) {
    const AdaptiveThresholdParams params{0, c.percentile, c.limitFlag, c.limitMode, c.limit};
    ASSERT_EQ(NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(image_, &params), 0);
    int status = -1;
    EXPECT_EQ(NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(image_, &status),
              c.expected)
        << c.percentile << " " << c.limitFlag << " " << c.limitMode;
    EXPECT_EQ(status, 0);
  }
  const AdaptiveThresholdParams badMode{0, 50, 1, 2, 10};
  ASSERT_EQ(NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(image_, &badMode), 0);
  int status = -1;
  NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(image_, &status);
  EXPECT_EQ(status, 15);
  const AdaptiveThresholdParams badMethod{1, 50, 0, 0, 0};
  EXPECT_EQ(NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(image_, &badMethod), 15);
}

// Labelling measures each object from its own runs, a row behind writing
// the labels; measuring the finished label plane afresh must give the same
// numbers, boundary plane and labels. Noise with many touching runs, both
// connectivities, a region, and a pixel list; the second scene is wider
// than two words of 64 marks, reads the red channel and has pixels
// 1.7 times as tall as wide, so that the steps across rows differ from
// those along them. At one thread and at three, where the runs are summed
// in row bands and many objects cross from one band into the next.
TEST_F(BlobTest, MeasuresFromRunsMatchAFreshScanOfTheLabels) {
  struct OneThreadAfter {
    ~OneThreadAfter() { NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0); }
  } restore;
  struct Scene {
    int width, height, selector;
    CalibrationCoefficients calibration;
    ROI region;
  };
  for (const Scene& scene : {Scene{97, 61, 3, {0.0f, 0.0f}, {7, 52, 80, 3}},
                             Scene{203, 45, 0, {1e-3f, 1.7e-3f}, {63, 40, 192, 1}}}) {
    const int width = scene.width, height = scene.height;
    ImageBuffer* image = MakeImage(width, height);
    if (scene.calibration.X > 0.0f) {
      ASSERT_EQ(NXR_SetCalibrationCoefficients(image, scene.calibration), 0);
    }
    ASSERT_EQ(NXR_BlobAnalysisSetGrayscaleVar(image, scene.selector), 0);
    unsigned state = 12345;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 5 < 2) SetGrey(image, x, y);
      }
    std::vector<NXR_POINT_2Di> listed;
    for (int y = 0; y < height; y += 2)
      for (int x = 0; x < width; x += 1) listed.push_back({x, y});
    for (int run = 0; run < 8; ++run) {
      const int setup = run / 2, threads = run % 2 == 0 ? 1 : 3;
      ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, 640, 480, nullptr, 0), 0);
      const std::string where = std::to_string(width) + " wide, setup " + std::to_string(setup) + ", " +
                                std::to_string(threads) + " threads";
      ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image, setup % 2), 0);
      if (setup == 2) {
        ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &scene.region), 0);
      }
      if (setup == 3) {
        ASSERT_EQ(NXR_BlobAnalysisDisregardPixelsThatAreNotInPixelList(
                      image, listed.data(), static_cast<int>(listed.size())),
                  0);
      }
      auto& blob = *static_cast<nxr::blob::BlobAnalysisStructure*>(
          image->slots[nxr::kBlobAnalysis].structure);
      // Leftovers of an earlier analysis of the complement, whose objects
      // and marks lie where this one's background is: relabelling clears
      // only the columns that held marks, so none may survive.
      ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {0.0f, 199.0f}), 0);
      ASSERT_EQ(NXR_BlobAnalysisThresholdObjects(image), 0);
      ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f}), 0);
      ASSERT_EQ(NXR_BlobAnalysisThresholdObjects(image), 0);
      ASSERT_GT(blob.objectCount, 20) << where;
      const nxr::blob::ObjectResults byRuns = blob.objects;
      const std::vector<std::int32_t> labels = blob.labels, boundary = blob.boundary;
      std::fill(blob.boundary.begin(), blob.boundary.end(), 0);
      ASSERT_EQ(nxr::blob::MeasureLabelledObjects(blob, *image, nxr::blob::EffectiveRoi(blob, *image),
                                                  nxr::blob::PerimeterAspect(image)),
                0);
      EXPECT_EQ(blob.labels, labels) << where;
      EXPECT_EQ(blob.boundary, boundary) << where;
      EXPECT_EQ(blob.objects.pixelCount, byRuns.pixelCount) << where;
      EXPECT_EQ(blob.objects.perimeter, byRuns.perimeter) << where;
      EXPECT_EQ(blob.objects.xExtent, byRuns.xExtent) << where;
      EXPECT_EQ(blob.objects.yExtent, byRuns.yExtent) << where;
      for (int i = 0; i < blob.objectCount; ++i) {
        EXPECT_EQ(blob.objects.centroid[i].x, byRuns.centroid[i].x) << where << " " << i;
        EXPECT_EQ(blob.objects.centroid[i].y, byRuns.centroid[i].y) << where << " " << i;
      }
    }
  }
}

// The object results' memory is used again by the next labelling: noise
// analysed first for its many objects (qualified, their diameters found),
// then labelled for the fewer objects of its complement (which neither
// qualifies nor measures diameters), must report exactly what a structure
// that only ever saw the second labelling reports. Enough
// objects that their results are set in several bands of three threads.
TEST_F(BlobTest, ResultsOfAnEarlierAnalysisDoNotShowInALaterOne) {
  constexpr int kWidth = 1024, kHeight = 640;
  ImageBuffer* reused = MakeImage(kWidth, kHeight);
  ImageBuffer* fresh = MakeImage(kWidth, kHeight);
  unsigned state = 777;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 5 < 2) {
        SetGrey(reused, x, y);
        SetGrey(fresh, x, y);
      }
    }
  struct ThreeThreads {
    ThreeThreads() { EXPECT_EQ(NXR_SetupMultiProcessorSupport(3, kWidth, kHeight, nullptr, 0), 0); }
    ~ThreeThreads() { NXR_SetupMultiProcessorSupport(1, kWidth, kHeight, nullptr, 0); }
  } threads;
  for (ImageBuffer* image : {reused, fresh}) ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image, 0), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(reused), 0);
  const int before = Count(reused);
  for (ImageBuffer* image : {reused, fresh}) {
    ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {0.0f, 199.0f}), 0);
    ASSERT_EQ(NXR_BlobAnalysisThresholdObjects(image), 0);
  }
  const auto& a = static_cast<nxr::blob::BlobAnalysisStructure*>(reused->slots[nxr::kBlobAnalysis].structure)->objects;
  const auto& b = static_cast<nxr::blob::BlobAnalysisStructure*>(fresh->slots[nxr::kBlobAnalysis].structure)->objects;
  ASSERT_GT(Count(fresh), 8192);
  ASSERT_LT(Count(fresh), before);
  EXPECT_EQ(Count(reused), Count(fresh));
  EXPECT_EQ(a.pixelCount, b.pixelCount);
  EXPECT_EQ(a.qualifyingMap, b.qualifyingMap);
  EXPECT_EQ(a.xExtent, b.xExtent);
  EXPECT_EQ(a.yExtent, b.yExtent);
  EXPECT_EQ(a.perimeter, b.perimeter);
  EXPECT_EQ(a.onRemovedBorder, b.onRemovedBorder);
  EXPECT_EQ(a.inscribedDiameter, b.inscribedDiameter);
  EXPECT_EQ(a.circumscribedDiameter, b.circumscribedDiameter);
  ASSERT_EQ(a.centroid.size(), b.centroid.size());
  ASSERT_EQ(a.bounds.size(), b.bounds.size());
  for (std::size_t i = 0; i < a.centroid.size(); ++i) {
    EXPECT_EQ(a.centroid[i].x, b.centroid[i].x) << i;
    EXPECT_EQ(a.centroid[i].y, b.centroid[i].y) << i;
    EXPECT_TRUE(a.bounds[i].left == b.bounds[i].left && a.bounds[i].top == b.bounds[i].top &&
                a.bounds[i].right == b.bounds[i].right && a.bounds[i].bottom == b.bounds[i].bottom)
        << i;
  }
}
