// Autofocus: the metric against an OpenCV Sobel reference, its kinds, the
// ROI rule, and the three-sample focus fit.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;

class AutoFocusTest : public nxrtest::Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    image_ = nxrtest::MakeImage(48, 40);
    nxrtest::FillPattern(image_.get());
    ASSERT_EQ(NXR_AutoFocusCreateStructure(image_.get()), 0);
  }
  float Metric(int kind, int* status) {
    EXPECT_EQ(NXR_AutoFocusSetParams(image_.get(), AutoFocusParams{0, kind}), 0);
    return NXR_AutoFocusComputeMetric(image_.get(), status);
  }
  // |Sobel x| + |Sobel y| of the luminance over grid rows b..t, columns l..r
  // of the ROI's interior; rows of the matrix are grid rows.
  cv::Mat ReferenceGradient() {
    const std::vector<unsigned char> rgb = nxrtest::Pixels(image_.get());
    cv::Mat pixels(40, 48, CV_8UC3, const_cast<unsigned char*>(rgb.data())), lum(40, 48, CV_32F);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x) {
        const cv::Vec3b p = pixels.at<cv::Vec3b>(y, x);
        lum.at<float>(y, x) = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
      }
    cv::Mat gx, gy;
    cv::Sobel(lum, gx, CV_32F, 1, 0, 3);
    cv::Sobel(lum, gy, CV_32F, 0, 1, 3);
    return cv::abs(gx) + cv::abs(gy);
  }
  Image image_;
};

TEST_F(AutoFocusTest, MetricKindsMatchSobelReferenceOverRoiInterior) {
  const ROI roi{10, 30, 35, 12};
  ASSERT_EQ(NXR_AutoFocusSetROI(image_.get(), &roi), 0);
  const cv::Mat interior = ReferenceGradient()(cv::Range(13, 30), cv::Range(11, 35));
  double hi = 0;
  cv::minMaxLoc(interior, nullptr, &hi);
  const double mean = cv::mean(interior)[0];
  int status = -1;
  EXPECT_NEAR(Metric(0, &status), mean, 1e-3 * mean);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(Metric(1, &status), hi, 1e-3 * hi);
  EXPECT_NEAR(Metric(2, &status), (hi + mean) / 2, 1e-3 * hi);
}

TEST_F(AutoFocusTest, UniformImageAndSmallestRoi) {
  ASSERT_EQ(NXR_SetImageColor(image_.get(), RgbColor{77, 77, 77}), 0);
  int status = -1;
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(Metric(kind, &status), 0.0f) << kind;

  // 6 x 6 is the smallest ROI accepted; its interior is 4 x 4. One bright
  // pixel at the interior's corner is seen by the maximum.
  nxrtest::FillPattern(image_.get());
  const ROI smallest{20, 25, 25, 20}, narrow{20, 25, 24, 20}, low{20, 24, 25, 20};
  EXPECT_EQ(NXR_AutoFocusSetROI(image_.get(), &narrow), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_AutoFocusSetROI(image_.get(), &low), NXR_INVALID_PARAMETER);
  ASSERT_EQ(NXR_AutoFocusSetROI(image_.get(), &smallest), 0);
  const cv::Mat interior = ReferenceGradient()(cv::Range(21, 25), cv::Range(21, 25));
  EXPECT_NEAR(Metric(0, &status), cv::mean(interior)[0], 1e-2);

  // The size rule applies after mirroring by the coordinate flag.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image_.get(), 1), 0);
  const ROI mirrored{20, 14, 25, 19}, mirroredLow{20, 15, 25, 19};
  EXPECT_EQ(NXR_AutoFocusSetROI(image_.get(), &mirrored), 0);
  EXPECT_EQ(NXR_AutoFocusSetROI(image_.get(), &mirroredLow), NXR_INVALID_PARAMETER);
}

TEST_F(AutoFocusTest, SharperImageScoresHigher) {
  const float sharp = NXR_AutoFocusComputeMetric(image_.get(), nullptr);
  // Blur the same picture through OpenCV and load it back.
  std::vector<unsigned char> rgb = nxrtest::Pixels(image_.get());
  cv::Mat pixels(40, 48, CV_8UC3, rgb.data());
  cv::GaussianBlur(pixels, pixels, cv::Size(5, 5), 1.5);
  ASSERT_EQ(NXR_SetImageData(image_.get(), rgb.data(), 48, 40), 0);
  EXPECT_LT(NXR_AutoFocusComputeMetric(image_.get(), nullptr), sharp * 0.8f);
}

TEST_F(AutoFocusTest, FocusFitTable) {
  struct Case {
    float z[3], m[3];
    int status, direction;
    float best;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 3, 1}, 0, 0, 2.0f},    // peak in the middle
      {{1, 2, 4}, {2, 4, 3}, 0, 0, 2.7f},    // uneven spacing: a1 = 4.5, a2 = -5/6
      {{1, 2, 3}, {2, 2, 2}, 8, 0, 0.0f},    // flat: no curvature
      {{1, 2, 3}, {5, 1, 4}, 0, 2, 0.0f},    // valley, higher on the left
      {{1, 2, 3}, {4, 1, 5}, 0, 1, 0.0f},    // valley, higher on the right
      {{1, 2, 3}, {1, 2, 3}, 0, 1, 0.0f},    // rising
      {{1, 2, 3}, {3, 2, 1}, 0, 2, 0.0f},    // falling
      {{3, 2, 1}, {1, 3, 1}, 15, -1, 0.0f},  // heights falling
      {{1, 1, 3}, {1, 3, 1}, 15, -1, 0.0f},  // heights not strictly rising
  };
  for (const Case& c : cases) {
    int direction = -1;
    float best = -99.0f;
    EXPECT_EQ(NXR_AutoFocus(image_.get(), c.z[0], c.m[0], c.z[1], c.m[1], c.z[2], c.m[2],
                            &direction, &best),
              c.status)
        << c.m[0] << " " << c.m[1] << " " << c.m[2];
    EXPECT_EQ(direction, c.direction) << c.m[0] << " " << c.m[1] << " " << c.m[2];
    if (c.status != 15) {
      EXPECT_NEAR(best, c.best, 1e-4) << c.m[0] << " " << c.m[1];
    }
  }
}

TEST_F(AutoFocusTest, ParametersAndChecks) {
  AutoFocusParams params{-1, -1};
  ASSERT_EQ(NXR_AutoFocusGetParams(image_.get(), &params), 0);
  EXPECT_EQ(params.gradientOperator, 0);
  EXPECT_EQ(params.metricKind, 0);
  for (const AutoFocusParams bad : {AutoFocusParams{4, 0}, {-1, 0}, {0, 3}, {0, -1}})
    EXPECT_EQ(NXR_AutoFocusSetParams(image_.get(), bad), NXR_INVALID_PARAMETER);
  // Every operator gives a positive metric on the textured picture.
  for (int op = 0; op < 4; ++op) {
    ASSERT_EQ(NXR_AutoFocusSetParams(image_.get(), AutoFocusParams{op, 0}), 0);
    int status = -1;
    EXPECT_GT(NXR_AutoFocusComputeMetric(image_.get(), &status), 0.0f) << op;
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(NXR_AutoFocusGetGrayscaleVar(image_.get()), 3);
  Image bare = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_AutoFocusGetGrayscaleVar(bare.get()), NXR_NO_AUTOFOCUS);
  EXPECT_EQ(NXR_AutoFocusGetGrayscaleVar(nullptr), NXR_NULL_IMAGE);
  int status = -1;
  EXPECT_EQ(NXR_AutoFocusComputeMetric(bare.get(), &status), 0.0f);
  EXPECT_EQ(status, NXR_NO_AUTOFOCUS);
  int direction = 0;
  float best = 0;
  EXPECT_EQ(NXR_AutoFocus(bare.get(), 1, 1, 2, 3, 3, 1, &direction, &best), NXR_NO_AUTOFOCUS);

  // The duplicate carries the parameters and has planes of its own.
  ASSERT_EQ(NXR_AutoFocusSetParams(image_.get(), AutoFocusParams{2, 1}), 0);
  Image copy = nxrtest::MakeImage(48, 40);
  nxrtest::FillPattern(copy.get());
  ASSERT_EQ(NXR_AutoFocusDuplicateStructure(copy.get(), image_.get()), 0);
  ASSERT_EQ(NXR_AutoFocusGetParams(copy.get(), &params), 0);
  EXPECT_EQ(params.gradientOperator, 2);
  EXPECT_EQ(NXR_AutoFocusComputeMetric(copy.get(), &status),
            NXR_AutoFocusComputeMetric(image_.get(), nullptr));
}

}  // namespace
