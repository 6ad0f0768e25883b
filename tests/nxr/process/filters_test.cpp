// Median, noise-reduction and sharpening filters, and the convolutions.
#include <opencv2/imgproc.hpp>
#include <random>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

// Compares the image with an earlier copy of its pixels, which must come from an image of the same
// size, and returns each differing pixel as x + 10 * y. In a 4 pixel wide image byte 27 belongs to
// pixel 9, so x = 1, y = 2 and the code is 21. Callers can split a code back into x and y only for
// widths up to 10; on wider images the codes become ambiguous.
std::vector<int> ChangedPixels(ImageBuffer* image, const std::vector<unsigned char>& before) {
  const std::vector<unsigned char> after = nxrtest::Pixels(image);
  const int w = NXR_GetImageWidth(image, nullptr);
  std::vector<int> changed;
  for (std::size_t i = 0; i < after.size(); i += 3)
    if (after[i] != before[i] || after[i + 1] != before[i + 1] || after[i + 2] != before[i + 2])
      changed.push_back(static_cast<int>(i / 3 % w) + 10 * static_cast<int>(i / 3 / w));
  return changed;
}

TEST_F(ProcessTest, MedianFilterLeavesTheBorder) {
  ImageBuffer* image = Pattern(4, 4);
  EXPECT_EQ(NXR_MedianFilter(image, 0), 15);
  // The copy is taken after the refused call, so any difference found below comes from the filter
  // with k = 1.
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  ASSERT_EQ(NXR_MedianFilter(image, 1), 0);
  // With k = 1 a 3 x 3 window fits around columns and rows 1 to 2 of a 4 x 4 image; a change
  // anywhere else means the border was touched.
  for (int changed : ChangedPixels(image, before)) {
    const int x = changed % 10, y = changed / 10;
    EXPECT_TRUE(x >= 1 && x <= 2 && y >= 1 && y <= 2) << x << "," << y;
  }
}

TEST_F(ProcessTest, MedianFilterTakesTheSampleJustAboveTheMiddle) {
  // Luminances 10 .. 90 in a scrambled 3 x 3 window around (1, 1).
  const int order[9] = {30, 90, 10, 60, 50, 80, 20, 70, 40};
  // The 200s in column 3 and row 3 lie outside the window around (1, 1), so they cannot influence
  // the pixel checked.
  ImageBuffer* image = Make(4, 4, Grey(200));
  ImageBuffer* fast = Make(4, 4, Grey(200));
  for (int i = 0; i < 9; ++i) {
    Set(image, i % 3, i / 3, Grey(order[i]));
    Set(fast, i % 3, i / 3, Grey(order[i]));
  }
  ASSERT_EQ(NXR_MedianFilter(image, 1), 0);
  // Sorted, the window is 10, 20, ... 90. The textbook median is 50 at index 4, but the filter
  // takes index 5, which is 60.
  EXPECT_EQ(Get(image, 1, 1), Grey(60));
  std::vector<float> plane(16);
  // The fast filter needs a caller's plane with one float per pixel for the luminances, and
  // refuses null with 15.
  EXPECT_EQ(NXR_FastMedianFilter(fast, 0, nullptr), 15);
  ASSERT_EQ(NXR_FastMedianFilter(fast, 0, plane.data()), 0);
  EXPECT_EQ(Get(fast, 1, 1), Grey(60));
  // A larger window: 25 samples, position 13 of 0 .. 24.
  ImageBuffer* big = Make(5, 5);
  // Since 7 and 25 share no factor, i * 7 % 25 visits each of 0 to 24 once. The greys are thus 0,
  // 10, ... 240 in scrambled order, and index 13 holds 130, where the textbook median would be
  // 120.
  for (int i = 0; i < 25; ++i) Set(big, i % 5, i / 5, Grey(10 * ((i * 7) % 25)));
  ASSERT_EQ(NXR_MedianFilter(big, 2), 0);
  EXPECT_EQ(Get(big, 2, 2), Grey(130));
}

TEST_F(ProcessTest, FastMedianCopiesTheColourOfTheChosenPixel) {
  ImageBuffer* image = Make(4, 4, Grey(0));
  // The sixth-darkest pixel of the window around (1, 1) is a colour.
  const RgbColor colour{255, 40, 10};                                  // luminance about 101
  for (int i = 0; i < 9; ++i) Set(image, i % 3, i / 3, Grey(20 * i));  // 0 .. 160
  Set(image, 2, 1, colour);  // replaces 100: ranks 6th of 9 (0,20,40,60,80,101,120,140,160)
  std::vector<float> plane(16);
  ASSERT_EQ(NXR_FastMedianFilter(image, 0, plane.data()), 0);
  // All three channels must arrive as they were; a filter that carried over the luminance alone
  // would leave a grey of about 101.
  EXPECT_EQ(Get(image, 1, 1), colour);
  // The plane is indexed x + width * y. Pixel (1, 1) held 20 * 4 = 80 before the filter replaced
  // it with a colour of luminance 101.
  EXPECT_NEAR(plane[1 + 4 * 1], 80.0f, 0.01f);  // the plane keeps the unfiltered luminance
}

TEST_F(ProcessTest, NoiseReduction) {
  ImageBuffer* image = Pattern(6, 6);
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  // No luminance is negative, so an entry the filter failed to write would stand out as -1.
  std::vector<float> plane(36, -1.0f);
  // With these arguments the pixels must stay byte for byte the same, yet the plane still has to
  // be filled.
  ASSERT_EQ(NXR_FastNoiseReductionFilter(image, 0, 0.0f, 255.0f, plane.data()), 0);
  EXPECT_EQ(nxrtest::Pixels(image), before);
  const RgbColor c = nxrtest::PatternColor(2, 3);
  EXPECT_NEAR(plane[2 + 6 * 3], 0.299f * c.R + 0.587f * c.G + 0.114f * c.B, 1e-3f);

  ImageBuffer* spot = Make(5, 5, Grey(100));
  Set(spot, 2, 2, {255, 0, 0});
  // The red spot has a luminance of about 76 among greys of 100 and must be replaced by its
  // surroundings. The plane is reused: its 36 floats are more than the 25 this image needs.
  ASSERT_EQ(NXR_FastNoiseReductionFilter(spot, 1, 0.0f, 1.0f, plane.data()), 0);
  EXPECT_EQ(Get(spot, 2, 2), Grey(100));
  EXPECT_EQ(NXR_FastNoiseReductionFilter(spot, 1, 0.0f, 1.0f, nullptr), 15);
}

TEST_F(ProcessTest, Sharpening) {
  ImageBuffer* image = Pattern(6, 6);
  std::vector<float> plane(36);
  // With a third argument of 0 no sharpening shows, but the second argument of 1 turns inner
  // pixels into the grey of their red value. The border pixel checked below keeps its colour.
  ASSERT_EQ(NXR_FastImageSharpening(image, 1, 0.0f, plane.data()), 0);
  const RgbColor c = nxrtest::PatternColor(3, 2);
  EXPECT_EQ(Get(image, 3, 2), Grey(c.R));
  EXPECT_EQ(Get(image, 0, 2), nxrtest::PatternColor(0, 2));

  // White next to black overshoots: it must stay white, not wrap to black.
  ImageBuffer* edge = Make(8, 8, Grey(0));
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) Set(edge, x, y, Grey(255));
  // Both sharpening functions work in place, so the second needs its own copy of the untouched
  // edge.
  ImageBuffer* copy = Make(8, 8);
  ASSERT_EQ(NXR_CopyImage(copy, edge), 0);
  ASSERT_EQ(NXR_Sharpen(edge, 1.0f), 0);
  // The temporary plane lives until the call has returned, which is enough because its contents
  // are not examined.
  ASSERT_EQ(NXR_FastImageSharpening(copy, 0, 1.0f, std::vector<float>(64).data()), 0);
  for (ImageBuffer* sharpened : {edge, copy}) {
    // An overshoot to 260 would wrap to 4 in a byte, and an undershoot to -5 would wrap to 251;
    // either would fail these bounds by far. One level is allowed for truncation.
    EXPECT_GE(Get(sharpened, 4, 4).R, 254);
    EXPECT_LE(Get(sharpened, 3, 4).R, 1);
  }
}

// Hands out convolution masks and keeps a record of each, so that tests need not release them.
class ConvolutionTest : public ProcessTest {
 protected:
  // The side length n is stored beside the row pointers because it decides which destroy function
  // the mask needs.
  struct Mask {
    int n;
    float** m;
  };
  // Sizes other than 3, 5 and 7 get a 9 x 9 mask. The tests set just the centre weight and expect
  // the rest to be 0. The Mask is returned by value, so it stays usable when masks_ grows; its m
  // still points to the recorded rows.
  Mask Create(int n) {
    int status = -1;
    float** m = n == 3   ? NXR_Create3x3Mask(&status)
                : n == 5 ? NXR_Create5x5Mask(&status)
                : n == 7 ? NXR_Create7x7Mask(&status)
                         : NXR_Create9x9Mask(&status);
    EXPECT_EQ(status, 0);
    masks_.push_back({n, m});
    return masks_.back();
  }
  // GoogleTest runs this even when a failed ASSERT ended the test body early, so the masks are
  // released then too.
  void TearDown() override {
    for (const Mask& mask : masks_) {
      int status = -1;
      switch (mask.n) {
        case 3:
          NXR_Destroy3x3Mask(mask.m, &status);
          break;
        case 5:
          NXR_Destroy5x5Mask(mask.m, &status);
          break;
        case 7:
          NXR_Destroy7x7Mask(mask.m, &status);
          break;
        // Mirrors the fallback in Create, where the remaining size was made as 9 x 9.
        default:
          NXR_Destroy9x9Mask(mask.m, &status);
          break;
      }
      EXPECT_EQ(status, 0);
    }
  }
  std::vector<Mask> masks_;
};

TEST_F(ConvolutionTest, IdentityAndWindowsThatDoNotFit) {
  using Apply = int (*)(ImageBuffer*, float**);
  const Apply apply[4] = {
      NXR_Apply3x3SpatialDomainConvolution, NXR_Apply5x5SpatialDomainConvolution,
      NXR_Apply7x7SpatialDomainConvolution, NXR_Apply9x9SpatialDomainConvolution};
  for (int k = 0; k < 4; ++k) {
    // The sides are 3, 5, 7 and 9, with the centre at n / 2.
    const int n = 3 + 2 * k;
    Mask mask = Create(n);
    mask.m[n / 2][n / 2] = 1.0f;
    // Large enough for the widest mask: 9 x 9 fits around columns 4 to 7 and rows 4 to 6.
    ImageBuffer* image = Pattern(12, 11);
    const std::vector<unsigned char> before = nxrtest::Pixels(image);
    ASSERT_EQ(apply[k](image, mask.m), 0) << n;
    EXPECT_EQ(nxrtest::Pixels(image), before) << n;
    // Only the 3 x 3 window fits inside a 4 x 4 image anywhere.
    ImageBuffer* small = Pattern(4, 4);
    // The vector copies the row pointers, not the weights, so the fill reaches the mask itself.
    // All ones replace the identity because an identity would change nothing even where the window
    // fits.
    for (auto& row : std::vector<float*>(mask.m, mask.m + n)) std::fill(row, row + n, 1.0f);
    const std::vector<unsigned char> smallBefore = nxrtest::Pixels(small);
    ASSERT_EQ(apply[k](small, mask.m), 0);
    const std::vector<int> changed = ChangedPixels(small, smallBefore);
    if (n > 3) {
      EXPECT_TRUE(changed.empty()) << n;
    }
    for (int c : changed) EXPECT_TRUE(c % 10 >= 1 && c % 10 <= 2 && c / 10 >= 1 && c / 10 <= 2);
    EXPECT_EQ(apply[k](image, nullptr), 20);
  }
}

TEST_F(ConvolutionTest, ChannelResultsAreLimitedToAByte) {
  Mask twice = Create(3);
  twice.m[1][1] = 2.0f;
  ImageBuffer* image = Make(5, 5, {255, 200, 100});
  ASSERT_EQ(NXR_Apply3x3SpatialDomainConvolution(image, twice.m), 0);
  // Doubling gives 510, 400 and 200; the first two are limited to 255.
  EXPECT_EQ(Get(image, 2, 2), (RgbColor{255, 255, 200}));
  Mask negative = Create(3);
  negative.m[1][1] = -1.0f;
  // This runs on the doubled pixels, so the sums are -255, -255 and -200, each limited to 0.
  ASSERT_EQ(NXR_Apply3x3SpatialDomainConvolution(image, negative.m), 0);
  EXPECT_EQ(Get(image, 2, 2), Grey(0));
  EXPECT_EQ(Get(image, 0, 0), (RgbColor{255, 200, 100}));  // border kept
}

TEST_F(ConvolutionTest, MatchesACorrelationInTheInterior) {
  // The fixed seed gives the same weights on every run, so a failure can be repeated.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> weight(-0.3f, 0.5f);
  for (int n : {3, 5}) {
    Mask mask = Create(n);
    cv::Mat kernel(n, n, CV_32F);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) kernel.at<float>(r, c) = mask.m[r][c] = weight(random);
    ImageBuffer* image = Pattern(30, 20);
    // Rows in memory order, as the mask addresses them.
    const std::vector<unsigned char> data = nxrtest::Pixels(image);
    // The Mat refers to the bytes of data without copying them, so data must outlive it. The bytes
    // were read before the convolution and are not written through the Mat.
    cv::Mat source(20, 30, CV_8UC3, const_cast<unsigned char*>(data.data())), sourceF, expected;
    // Working in floats keeps OpenCV from rounding or saturating the sums before they are
    // compared.
    source.convertTo(sourceF, CV_32FC3);
    // The border mode has no effect on the outcome, as the loop below visits just the pixels whose
    // whole window lies inside the image.
    cv::filter2D(sourceF, expected, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    ASSERT_EQ(n == 3 ? NXR_Apply3x3SpatialDomainConvolution(image, mask.m)
                     : NXR_Apply5x5SpatialDomainConvolution(image, mask.m),
              0);
    const std::vector<unsigned char> got = nxrtest::Pixels(image);
    const int h = n / 2;
    for (int y = h; y < 20 - h; ++y)
      for (int x = h; x < 30 - h; ++x)
        for (int c = 0; c < 3; ++c) {
          // Weights from -0.3 to 0.5 can push a sum below 0 or above 255, so the reference is
          // limited first and then truncated. The tolerance of 1 covers sums that straddle an
          // integer: 99.9999 and 100.0001 truncate to 99 and 100.
          const float e = std::clamp(expected.at<cv::Vec3f>(y, x)[c], 0.0f, 255.0f);
          ASSERT_NEAR(got[3 * (y * 30 + x) + c], std::trunc(e), 1.0) << n << " " << x << "," << y;
        }
  }
}

TEST_F(ConvolutionTest, LuminanceConvolutionKeepsChroma) {
  Mask identity = Create(3);
  identity.m[1][1] = 1.0f;
  ImageBuffer* image = Pattern(8, 8);
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  ASSERT_EQ(NXR_Apply3x3SpatialDomainConvolutionOnLuminance(image, identity.m), 0);
  const std::vector<unsigned char> after = nxrtest::Pixels(image);
  // Unlike the identity on the channels, which is exact, the way through luminance and back may
  // cost a level.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1) << i;
  EXPECT_EQ(NXR_Apply5x5SpatialDomainConvolutionOnLuminance(image, nullptr), 20);
}

}  // namespace
