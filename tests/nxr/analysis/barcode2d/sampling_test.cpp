// The prepared plane the sampler reads: each pixel's level answers "is it
// at or below the threshold" as the grey value itself would, for every
// grayscale variable and threshold, and only the region is written.
#include <random>
#include <string>
#include <vector>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/analysis/barcode2d/barcode_images.h"
#include "nxr/core/grayscale.h"

namespace {

class DataMatrixPlane : public nxrtest::Library {};

TEST_F(DataMatrixPlane, LevelsDecideDarknessAsTheGreyValues) {
  // Wider than the stretches the preparation converts at once, and not a
  // multiple of sixteen, so stretch ends and row ends both occur.
  constexpr int kWidth = 1131, kHeight = 4;
  std::vector<RgbColor> colours;
  for (int c = 0; c < 8; ++c)  // the colour cube's corners: each variable's extremes
    colours.push_back(RgbColor{static_cast<unsigned char>(c & 1 ? 255 : 0),
                               static_cast<unsigned char>(c & 2 ? 255 : 0),
                               static_cast<unsigned char>(c & 4 ? 255 : 0)});
  for (int v = 0; v < 256; ++v)
    colours.push_back(RgbColor{static_cast<unsigned char>(v), static_cast<unsigned char>(v),
                               static_cast<unsigned char>(v)});
  std::mt19937 rng(57);
  while (colours.size() < static_cast<std::size_t>(kWidth * kHeight))
    colours.push_back(RgbColor{static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                               static_cast<unsigned char>(rng())});
  std::vector<unsigned char> rgb;
  for (const RgbColor& c : colours) rgb.insert(rgb.end(), {c.R, c.G, c.B});
  nxrtest::Image image = nxrtest::MakeImage(kWidth, kHeight);
  ASSERT_EQ(NXR_SetImageData(image.get(), rgb.data(), kWidth, kHeight), 0);
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
  const ROI whole{0, kHeight - 1, kWidth - 1, 0};
  ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &whole), 0);
  nxr::barcode2d::BarCode2DStructure* tool = nullptr;
  ASSERT_EQ(nxr::barcode2d::FindTool(image.get(), &tool), 0);
  for (int selector = 0; selector < 8; ++selector) {
    SCOPED_TRACE("selector " + std::to_string(selector));
    ASSERT_EQ(NXR_2DBarCodeSetGrayscaleVar(image.get(), selector), 0);
    ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
    // The values as a plane of floats holds them.
    std::vector<float> values(colours.size());
    ASSERT_EQ(nxr::ConvertRoiToGrayscalePlane(image.get(), selector, values.data(), &whole), 0);
    int wrong = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const float value = values[i];
      const int level = tool->plane[i];
      for (int t = 0; t < 256; ++t) wrong += (t >= level) != (static_cast<float>(t) >= value);
    }
    EXPECT_EQ(wrong, 0);
  }

  // A region leaves the levels around it as they were.
  std::fill(tool->plane.begin(), tool->plane.end(), std::uint8_t{77});
  ASSERT_EQ(NXR_2DBarCodeSetGrayscaleVar(image.get(), 0), 0);
  tool->roi = nxr::RoiRecord{1, 517, 1, 1040, 0};
  ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      const bool inside = x >= 517 && x <= 1040 && y <= 1;
      ASSERT_EQ(tool->plane[i], inside ? colours[i].R : 77) << x << "," << y;
    }
}

}  // namespace
