// Shared by the image library's tests: an initialised library and images
// that release themselves.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NXRx64.h"

namespace nxrtest {

// Tests that need the library initialised derive from this fixture.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
  }
};

struct ImageDeleter {
  void operator()(ImageBuffer* image) const {
    if (image) NXR_DestroyImageBuffer(image);
  }
};
using Image = std::unique_ptr<ImageBuffer, ImageDeleter>;

inline Image MakeImage(int width, int height) {
  int status = -1;
  Image image(NXR_CreateImageBuffer(width, height, &status));
  EXPECT_EQ(status, 0);
  return image;
}

// Deterministic, position-dependent colour of picture pixel (x, y), y counted
// from the bottom row.
inline RgbColor PatternColor(int x, int y) {
  return RgbColor{static_cast<unsigned char>(x * 7 + y * 3), static_cast<unsigned char>(x * 13 + 5),
                  static_cast<unsigned char>(y * 29 + x)};
}

inline void FillPattern(ImageBuffer* image) {
  const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
  std::unique_ptr<unsigned char[]> data(new unsigned char[3 * w * h]);
  unsigned char* p = data.get();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += 3) {
      RgbColor c = PatternColor(x, y);
      p[0] = c.R, p[1] = c.G, p[2] = c.B;
    }
  ASSERT_EQ(NXR_SetImageData(image, data.get(), w, h), 0);
}

// Packed R, G, B of every pixel, bottom row first.
inline std::vector<unsigned char> Pixels(ImageBuffer* image) {
  const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
  std::vector<unsigned char> data(3 * w * h);
  EXPECT_EQ(NXR_GetImageData(image, data.data(), w, h), 0);
  return data;
}

}  // namespace nxrtest
