// Shared fixture of the gauging tests: an initialised library, images made
// with the library's own constructor and freed after each test, and grey
// pixel painting in internal rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "NXRx64.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/gauge/structure.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/measurement.h"

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(NXR_Initialize(), 0); }
  void TearDown() override {
    for (ImageBuffer* image : images_) NXR_DestroyImageBuffer(image);
    NXR_Shutdown();
  }

  ImageBuffer* MakeImage(int width, int height) {
    int status = -1;
    ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
    EXPECT_EQ(status, 0);
    if (image) images_.push_back(image);
    return image;
  }
  // Takes ownership of an image returned by a library operation.
  ImageBuffer* Adopt(ImageBuffer* image) {
    if (image) images_.push_back(image);
    return image;
  }

  static void SetGray(ImageBuffer* image, int x, int row, int value) {
    std::uint8_t* p = nxr::MemoryRow(image, row) + 3 * x;
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(value);
  }
  static void SetRgb(ImageBuffer* image, int x, int row, int r, int g, int b) {
    std::uint8_t* p = nxr::MemoryRow(image, row) + 3 * x;
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
  }
  static int Gray(const ImageBuffer* image, int x, int row) {
    return nxr::MemoryRow(image, row)[3 * x];
  }
  // Paints every pixel with value(x, row), rounded and held to 0..255.
  static void Paint(ImageBuffer* image, const std::function<double(int, int)>& value) {
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const double v = std::clamp(std::floor(value(x, y) + 0.5), 0.0, 255.0);
        SetGray(image, x, y, static_cast<int>(v));
      }
  }
  static std::vector<std::uint8_t> Bytes(const ImageBuffer* image) {
    const std::uint8_t* bits = nxr::MemoryRow(image, 0);
    return std::vector<std::uint8_t>(bits, bits + nxr::RowStride(image->width) * image->height);
  }
  static float WorkPlaneAt(const ImageBuffer* image, int x, int row) {
    return nxr::gauge::FindMeasurement(image)->workPlane[x + static_cast<std::size_t>(row) * image->width];
  }

  std::vector<ImageBuffer*> images_;
};
