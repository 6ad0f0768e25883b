#include <vector>

#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;
using Grayscale = nxrtest::Library;

TEST_F(Grayscale, SelectorValuesOfSingleColours) {
  struct Case { RgbColor color; int selector; float value; };
  const Case cases[] = {
      {{10, 20, 30}, 0, 10.0f},
      {{10, 20, 30}, 1, 20.0f},
      {{10, 20, 30}, 2, 30.0f},
      {{10, 20, 30}, 3, 0.299f * 10 + 0.587f * 20 + 0.114f * 30},
      {{10, 20, 30}, 4, 10.0f},
      {{10, 20, 30}, 5, 20.0f},
      {{100, 100, 100}, 6, 0.0f},
      {{100, 100, 100}, 7, 0.0f},
      {{255, 0, 0}, 6, 0.0f},
      {{255, 0, 0}, 7, 255.0f},        // saturation above 1 is capped
      {{200, 100, 100}, 7, 100.0f / 298.0f * 255.0f},
      {{0, 255, 0}, 6, 85.0f},
      {{0, 0, 255}, 6, 170.0f},
      {{255, 0, 255}, 6, 212.5f},      // the red branch, hue 5/6
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_NEAR(NXR_GetCorrespondingGrayscaleValue(&c.color, c.selector, &status), c.value, 1e-3)
        << int(c.color.R) << "," << int(c.color.G) << "," << int(c.color.B) << " sel " << c.selector;
    EXPECT_EQ(status, 0);
  }
  RgbColor any{1, 2, 3};
  int status = -1;
  EXPECT_EQ(NXR_GetCorrespondingGrayscaleValue(&any, 8, &status), 0.0f);
  EXPECT_EQ(status, 40);
  EXPECT_EQ(NXR_GetCorrespondingGrayscaleValue(&any, -1, &status), 0.0f);
  EXPECT_EQ(status, 40);
}

TEST_F(Grayscale, HlsIntensityAndLuminance) {
  RgbColor c{200, 100, 100};
  float hue, lightness, saturation, intensity, luminance;
  ASSERT_EQ(NXR_ComputeHLSFromRGB(&c, &hue, &lightness, &saturation), 0);
  EXPECT_FLOAT_EQ(hue, 0.0f);
  EXPECT_FLOAT_EQ(lightness, 150.0f);
  EXPECT_NEAR(saturation, 100.0f / 298.0f, 1e-6);
  ASSERT_EQ(NXR_ComputeIntensityFromRGB(&c, &intensity), 0);
  EXPECT_NEAR(intensity, 400.0f / 3.0f, 1e-4);
  ASSERT_EQ(NXR_ComputeLuminanceFromRGB(&c, &luminance), 0);
  EXPECT_NEAR(luminance, 0.299 * 200 + 0.587 * 100 + 0.114 * 100, 1e-4);
}

// Every selector's plane agrees with the single-colour value, pixel by pixel.
TEST_F(Grayscale, PlaneOfEverySelectorMatchesPerPixelValues) {
  Image image = nxrtest::MakeImage(7, 5);
  nxrtest::FillPattern(image.get());
  ROI whole{0, 4, 6, 0};
  for (int selector = 0; selector <= 7; ++selector) {
    std::vector<float> plane(35, -1.0f);
    ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), selector, plane.data(), &whole), 0);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        RgbColor c = nxrtest::PatternColor(x, y);
        int status;
        float want = NXR_GetCorrespondingGrayscaleValue(&c, selector, &status);
        ASSERT_NEAR(plane[x + y * 7], want, 1e-3) << "selector " << selector << " at " << x << "," << y;
      }
  }
}

TEST_F(Grayscale, OnlyTheRegionIsWrittenAndBadSelectorsWriteNothing) {
  Image image = nxrtest::MakeImage(6, 6);
  nxrtest::FillPattern(image.get());
  std::vector<float> plane(36, -1.0f);
  ROI region{1, 3, 2, 2};
  ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 0, plane.data(), &region), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool inside = x >= 1 && x <= 2 && y >= 2 && y <= 3;
      float want = inside ? nxrtest::PatternColor(x, y).R : -1.0f;
      ASSERT_EQ(plane[x + y * 6], want) << x << "," << y;
    }
  std::vector<float> untouched(36, -1.0f);
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 8, untouched.data(), &region), 40);
  EXPECT_EQ(untouched, std::vector<float>(36, -1.0f));
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(nullptr, 0, untouched.data(), &region), 20);

  // A region reaching outside the image is clipped, never written past the plane.
  ROI tooLarge{-5, 100, 100, -5};
  ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 2, untouched.data(), &tooLarge), 0);
  EXPECT_EQ(untouched[35], nxrtest::PatternColor(5, 5).B);
}

}  // namespace
