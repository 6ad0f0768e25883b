// Colour analysis: average, extremes with their first positions, centre of
// mass, the coordinate flag of the position getters, and the checks.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <tuple>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;

// Writes one value to all three bytes of a pixel, so the pixel reads the same through each colour
// channel. Row y is a grid row, counted from the bottom. There is no range check: x and y have to
// lie inside the image.
void SetGrey(ImageBuffer* image, int x, int y, unsigned char v) {
  unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  p[0] = p[1] = p[2] = v;
}

// Gives each test an image that already carries a colour analysis structure, without which the
// calls report NXR_NO_COLOR_ANALYSIS.
class ColorAnalysisTest : public nxrtest::Library {
 protected:
  Image MakeAnalysed(int width, int height) {
    Image image = nxrtest::MakeImage(width, height);
    // This has to be an EXPECT: the fatal ASSERT macros return without a value and do not compile
    // in a function that returns an image.
    EXPECT_EQ(NXR_ColorAnalysisCreateStructure(image.get()), 0);
    return image;
  }
};

TEST_F(ColorAnalysisTest, UniformRoiGivesEqualExtremesAtCornerAndCentredMass) {
  // Black is tested beside a grey because its pixel values, which are the weights of the centre of
  // mass, sum to 0.
  for (const unsigned char value : {0, 90}) {
    Image image = MakeAnalysed(40, 30);
    ASSERT_EQ(NXR_SetImageColor(image.get(), RgbColor{value, value, value}), 0);
    const ROI roi{5, 20, 15, 8};
    ASSERT_EQ(NXR_ColorAnalysisSetROI(image.get(), &roi), 0);
    ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
    int status = -1;
    const float v = NXR_ColorAnalysisGetAverage(image.get(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(v, value * 1.0f, 1e-3);
    // Minimum and maximum must equal the average exactly, not just nearly: summing and dividing
    // equal values may not introduce a rounding error.
    EXPECT_EQ(NXR_ColorAnalysisGetMin(image.get(), &status), v);
    EXPECT_EQ(NXR_ColorAnalysisGetMax(image.get(), &status), v);
    // When all pixels tie, the first in scan order is reported, the corner with the smallest
    // column and row, (5, 8).
    const NXR_POINT_2Di lo = NXR_ColorAnalysisGetMinPos(image.get(), &status);
    const NXR_POINT_2Di hi = NXR_ColorAnalysisGetMaxPos(image.get(), &status);
    EXPECT_EQ(lo.x, 5);
    EXPECT_EQ(lo.y, 8);
    EXPECT_EQ(hi.x, 5);
    EXPECT_EQ(hi.y, 8);
    const NXR_POINT_2Df centre = NXR_ColorAnalysisGetCenterOfMassPos(image.get(), &status);
    // The centre of columns 5 to 15 and rows 8 to 20 is (10, 14). Black has no weight to divide
    // by, and the result is (0, 0) rather than the middle of the region.
    EXPECT_NEAR(centre.x, value ? 10.0f : 0.0f, 1e-3) << int(value);
    EXPECT_NEAR(centre.y, value ? 14.0f : 0.0f, 1e-3) << int(value);
  }
}

TEST_F(ColorAnalysisTest, FirstExtremeInScanOrderKeepsItsPosition) {
  Image image = MakeAnalysed(20, 20);
  ASSERT_EQ(NXR_SetImageColor(image.get(), RgbColor{100, 100, 100}), 0);
  SetGrey(image.get(), 12, 9, 250);  // lower row wins over the one above
  SetGrey(image.get(), 3, 11, 250);
  SetGrey(image.get(), 15, 6, 10);   // same row: the left one wins
  SetGrey(image.get(), 7, 6, 10);
  ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
  int status = -1;
  const NXR_POINT_2Di hi = NXR_ColorAnalysisGetMaxPos(image.get(), &status);
  const NXR_POINT_2Di lo = NXR_ColorAnalysisGetMinPos(image.get(), &status);
  EXPECT_EQ(hi.x, 12);
  EXPECT_EQ(hi.y, 9);
  EXPECT_EQ(lo.x, 7);
  EXPECT_EQ(lo.y, 6);

  // With the coordinate flag 1 the getters count rows from the top.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image.get(), 1), 0);
  // Row 9 of 20 becomes 19 - 9 = 10. The analysis is not run again; the getter converts the stored
  // row.
  EXPECT_EQ(NXR_ColorAnalysisGetMaxPos(image.get(), &status).y, 10);
}

TEST_F(ColorAnalysisTest, CoordinateFlagMirrorsStoredRows) {
  Image image = MakeAnalysed(64, 480);
  SetGrey(image.get(), 30, 10, 255);
  ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image.get(), 1), 0);
  int status = -1;
  const NXR_POINT_2Di hi = NXR_ColorAnalysisGetMaxPos(image.get(), &status);
  EXPECT_EQ(hi.x, 30);
  // 480 rows end at 479, and 479 - 10 = 469.
  EXPECT_EQ(hi.y, 469);
  // A single bright pixel on black is its own centre of mass.
  const NXR_POINT_2Df centre = NXR_ColorAnalysisGetCenterOfMassPos(image.get(), &status);
  EXPECT_NEAR(centre.x, 30.0f, 1e-3);
  EXPECT_NEAR(centre.y, 469.0f, 1e-3);
}

TEST_F(ColorAnalysisTest, MatchesOpenCvOverWholeImageForEachChannel) {
  Image image = MakeAnalysed(37, 23);
  nxrtest::FillPattern(image.get());
  const std::vector<unsigned char> rgb = nxrtest::Pixels(image.get());
  // The matrix uses the memory of rgb without copying it, so rgb has to stay alive and unchanged
  // while pixels is in use. With no step given, rows are taken as tightly packed, 3 * 37 bytes
  // each. The const_cast is needed because the constructor takes a non-const pointer; the matrix
  // is just read here.
  const cv::Mat pixels(23, 37, CV_8UC3, const_cast<unsigned char*>(rgb.data()));
  cv::Mat channels[3];
  cv::split(pixels, channels);
  // Selectors 0, 1 and 2 are matched with the channels in the order in which cv::split returns
  // them.
  for (int selector = 0; selector < 3; ++selector) {
    ASSERT_EQ(NXR_ColorAnalysisSetGrayscaleVar(image.get(), selector), 0);
    ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
    double lo = 0, hi = 0;
    cv::minMaxLoc(channels[selector], &lo, &hi);
    int status = -1;
    EXPECT_NEAR(NXR_ColorAnalysisGetAverage(image.get(), &status), cv::mean(channels[selector])[0],
                1e-2);
    EXPECT_EQ(NXR_ColorAnalysisGetMin(image.get(), &status), lo);
    EXPECT_EQ(NXR_ColorAnalysisGetMax(image.get(), &status), hi);
    // Rows of the OpenCV matrix are grid rows (bottom row first).
    const NXR_POINT_2Di at = NXR_ColorAnalysisGetMaxPos(image.get(), &status);
    // Looks up the value at the reported position instead of comparing positions, so the check
    // holds even if the maximum occurs more than once. The matrix is indexed by row first, then
    // column.
    EXPECT_EQ(channels[selector].at<unsigned char>(at.y, at.x), hi);
    const cv::Moments m = cv::moments(channels[selector]);
    const NXR_POINT_2Df centre = NXR_ColorAnalysisGetCenterOfMassPos(image.get(), &status);
    // First moment over total weight is the centroid: m10 holds the sum of x times value, and m00
    // the sum of the values.
    EXPECT_NEAR(centre.x, m.m10 / m.m00, 1e-2);
    EXPECT_NEAR(centre.y, m.m01 / m.m00, 1e-2);
  }
}

// A full-size camera frame: millions of small values, whose float sum
// would stop growing by them long before the end.
TEST_F(ColorAnalysisTest, AWholeCameraFrameAveragesAsInDoublePrecision) {
  constexpr int kW = 2592, kH = 1944;
  Image image = MakeAnalysed(kW, kH);
  // These reference sums run in double, where whole numbers of this size stay exact.
  double sum = 0, sumX = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The values are 77, 78 and 79. Over 5,038,848 pixels they add up to about 393 million,
      // where neighbouring floats are 32 apart, so a running float sum could no longer take in
      // such values exactly.
      const auto v = static_cast<unsigned char>(77 + (x + y) % 3);
      SetGrey(image.get(), x, y, v);
      sum += v, sumX += static_cast<double>(x) * v;
    }
  ASSERT_EQ(NXR_ColorAnalysisSetGrayscaleVar(image.get(), 0), 0);
  ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
  int status = -1;
  // The tolerance of 1e-4 is tight enough to expose a sum that lost small values along the way.
  EXPECT_NEAR(NXR_ColorAnalysisGetAverage(image.get(), &status), sum / (double{kW} * kH), 1e-4);
  EXPECT_NEAR(NXR_ColorAnalysisGetCenterOfMassPos(image.get(), &status).x, sumX / sum, 1e-3);
}

// The channels are read in place, the other selectors through the grayscale
// plane; on a grey image the intensity equals each channel, so both ways
// must give the same bits, ties of the extremes and rows wider than the
// summed spans included.
TEST_F(ColorAnalysisTest, ChannelsReadInPlaceGiveThePlanesResults) {
  // The fixed seed makes images and regions repeat on each run.
  std::mt19937 random(53);
  // Few levels force ties: 3 gives the values 100, 150 and 200, and 2 gives 100 and 150, so the
  // extremes occur many times. 256 uses the full range. The 4500-pixel rows are the wide ones.
  for (auto [w, h, levels] : {std::tuple{40, 30, 3}, {37, 23, 256}, {4500, 6, 256}, {4500, 5, 2}}) {
    Image image = MakeAnalysed(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        SetGrey(image.get(), x, y,
                static_cast<unsigned char>(levels == 256 ? random() % 256 : 100 + 50 * (random() % levels)));
    for (int trial = 0; trial < 4; ++trial) {
      // The first trial runs without a ROI and covers the whole image.
      if (trial > 0) {
        // The limits keep each region valid: bottom is at most h - 3 and top lies between bottom +
        // 1 and h - 1, while left is at most w - 6 and right lies between left + 4 and w - 1.
        const int left = static_cast<int>(random() % (w - 5)), bottom = static_cast<int>(random() % (h - 2));
        const ROI roi{left, bottom + 1 + static_cast<int>(random() % (h - bottom - 1)),
                      left + 4 + static_cast<int>(random() % (w - left - 4)), bottom};
        ASSERT_EQ(NXR_ColorAnalysisSetROI(image.get(), &roi), 0);
      }
      // Selects a source, runs the analysis again and gathers all results in one tuple, so that a
      // single comparison covers values, positions and centre. Without the new run the getters
      // would still hold the previous selector's results.
      auto results = [&](int selector) {
        EXPECT_EQ(NXR_ColorAnalysisSetGrayscaleVar(image.get(), selector), 0);
        EXPECT_EQ(NXR_ColorAnalysis(image.get()), 0);
        int status = -1;
        const NXR_POINT_2Di lo = NXR_ColorAnalysisGetMinPos(image.get(), &status);
        const NXR_POINT_2Di hi = NXR_ColorAnalysisGetMaxPos(image.get(), &status);
        const NXR_POINT_2Df centre = NXR_ColorAnalysisGetCenterOfMassPos(image.get(), &status);
        return std::tuple{NXR_ColorAnalysisGetAverage(image.get(), &status),
                          NXR_ColorAnalysisGetMin(image.get(), &status),
                          NXR_ColorAnalysisGetMax(image.get(), &status), lo.x, lo.y, hi.x, hi.y,
                          centre.x, centre.y};
      };
      // The intensity result is the reference for the channels that follow, taken on the same
      // image and region.
      const auto plane = results(NXR_GRAY_INTENSITY);
      for (const int selector : {NXR_GRAY_RED, NXR_GRAY_GREEN, NXR_GRAY_BLUE, NXR_GRAY_RED_AGAIN})
        EXPECT_EQ(results(selector), plane) << w << "x" << h << " trial " << trial << " selector " << selector;
    }
  }
}

TEST_F(ColorAnalysisTest, ErrorsKeepPreviousResults) {
  Image image = MakeAnalysed(20, 20);
  ASSERT_EQ(NXR_SetImageColor(image.get(), RgbColor{60, 60, 60}), 0);
  ASSERT_EQ(NXR_ColorAnalysis(image.get()), 0);
  // A stored ROI wholly outside the image leaves nothing to measure.
  const ROI outside{30, 50, 40, 45};
  ASSERT_EQ(NXR_ColorAnalysisSetROI(image.get(), &outside), 0);
  EXPECT_EQ(NXR_ColorAnalysis(image.get()), NXR_INVALID_PARAMETER);
  int status = -1;
  // The failed run leaves the earlier average of 60 readable, with nothing in the value to show
  // that it predates the new region.
  EXPECT_NEAR(NXR_ColorAnalysisGetAverage(image.get(), &status), 60.0f, 1e-3);
  EXPECT_EQ(NXR_ColorAnalysisSetGrayscaleVar(image.get(), 8), NXR_INVALID_GRAYSCALE_VARIABLE);
  EXPECT_EQ(NXR_ColorAnalysisSetGrayscaleVar(image.get(), -1), NXR_INVALID_GRAYSCALE_VARIABLE);

  Image bare = nxrtest::MakeImage(20, 20);
  EXPECT_EQ(NXR_ColorAnalysis(bare.get()), NXR_NO_COLOR_ANALYSIS);
  // On an image without the structure, getters return 0 and put the reason in the status.
  EXPECT_EQ(NXR_ColorAnalysisGetMax(bare.get(), &status), 0.0f);
  EXPECT_EQ(status, NXR_NO_COLOR_ANALYSIS);
  EXPECT_EQ(NXR_ColorAnalysisGetGrayscaleVar(bare.get(), &status), 0);
  EXPECT_EQ(NXR_ColorAnalysis(nullptr), NXR_NULL_IMAGE);

  // A duplicate carries the results and the ROI.
  ASSERT_EQ(NXR_ColorAnalysisDuplicateStructure(bare.get(), image.get()), 0);
  // The target had no structure before; duplicating creates it there, with the results already
  // filled in.
  EXPECT_NEAR(NXR_ColorAnalysisGetAverage(bare.get(), &status), 60.0f, 1e-3);
  // The raised flag comes across although the region lies outside the image.
  EXPECT_EQ(NXR_ColorAnalysisGetROIFlag(bare.get(), &status), 1);
  Image small = nxrtest::MakeImage(10, 20);
  // The sizes must match: 10 x 20 differs from 20 x 20 in width alone and is refused.
  EXPECT_EQ(NXR_ColorAnalysisDuplicateStructure(small.get(), image.get()), NXR_DIFFERENT_IMAGES);
}

}  // namespace
