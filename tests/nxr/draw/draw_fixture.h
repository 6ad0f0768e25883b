// An initialised library and a black test image whose pixels the tests read
// back by memory row.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "nxr/core/image_buffer.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NXR_Initialize();
    NXR_ApplyDrawingAccelerations(0);
    image_ = MakeImage(64, 48);
    LineParameters white{1, 0, {255, 255, 255}};
    NXR_DrawingSetLineParameters(image_, &white);
  }
  void TearDown() override {
    NXR_ApplyDrawingAccelerations(0);
    for (ImageBuffer* image : images_) NXR_DestroyImageBuffer(image);
  }

  ImageBuffer* MakeImage(int width, int height) {
    int status = -1;
    ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
    EXPECT_EQ(status, 0);
    images_.push_back(image);
    return image;
  }

  // Red channel of pixel x in memory row r.
  static int At(const ImageBuffer* image, int x, int memoryRow) {
    const int stride = plat::BitmapStride(image->width, 24);
    return image->bits[memoryRow * stride + 3 * x + 2];
  }
  int At(int x, int memoryRow) const { return At(image_, x, memoryRow); }

  // Every lit pixel as (x, memory row).
  static std::set<std::pair<int, int>> Lit(const ImageBuffer* image) {
    std::set<std::pair<int, int>> lit;
    for (int r = 0; r < image->height; ++r)
      for (int x = 0; x < image->width; ++x)
        if (At(image, x, r)) lit.insert({x, r});
    return lit;
  }
  std::set<std::pair<int, int>> Lit() const { return Lit(image_); }

  ImageBuffer* image_ = nullptr;
  std::vector<ImageBuffer*> images_;
};
