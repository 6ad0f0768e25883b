// An initialised library, black test images with a blob analysis structure,
// and helpers that set grey pixels by grid coordinates (row 0 at the bottom).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxr/blob.h"
#include "nxr/core/image_buffer.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"

class BlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NXR_Initialize();
    image_ = MakeImage(32, 24);
  }
  void TearDown() override {
    for (ImageBuffer* image : images_) NXR_DestroyImageBuffer(image);
  }

  // A black image carrying a blob structure that labels grey 255 pixels.
  ImageBuffer* MakeImage(int width, int height) {
    int status = -1;
    ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
    EXPECT_EQ(status, 0);
    images_.push_back(image);
    EXPECT_EQ(NXR_BlobAnalysisCreateStructure(image), 0);
    EXPECT_EQ(NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f}), 0);
    return image;
  }

  static void SetPixel(ImageBuffer* image, int x, int y, unsigned char r, unsigned char g,
                       unsigned char b) {
    unsigned char* p = image->bits + y * plat::BitmapStride(image->width, 24) + 3 * x;
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
  static void SetGrey(ImageBuffer* image, int x, int y, unsigned char v = 255) {
    SetPixel(image, x, y, v, v, v);
  }
  static unsigned char Red(const ImageBuffer* image, int x, int y) {
    return image->bits[y * plat::BitmapStride(image->width, 24) + 3 * x + 2];
  }
  // Fills columns x0..x1 of rows y0..y1 (grid, inclusive).
  static void Box(ImageBuffer* image, int x0, int y0, int x1, int y1, unsigned char v = 255) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) SetGrey(image, x, y, v);
  }
  // Draws art whose first line is the highest row, with its lower-left
  // character at grid (x0, y0); '#' is a 255 pixel.
  static void Art(ImageBuffer* image, int x0, int y0, const std::vector<std::string>& lines) {
    const int rows = static_cast<int>(lines.size());
    for (int i = 0; i < rows; ++i)
      for (int c = 0; c < static_cast<int>(lines[i].size()); ++c)
        if (lines[i][c] == '#') SetGrey(image, x0 + c, y0 + rows - 1 - i);
  }

  static int Count(ImageBuffer* image) {
    int status = -1;
    const int n = NXR_BlobAnalysisGetFullScaleNumberOfObjects(image, &status);
    EXPECT_EQ(status, 0);
    return n;
  }
  static int Label(ImageBuffer* image, int x, int y) {
    int status = -1;
    return NXR_BlobAnalysisGetObjectNumberAtCoordinate(image, {x, y}, &status);
  }

  ImageBuffer* image_ = nullptr;
  std::vector<ImageBuffer*> images_;
};
