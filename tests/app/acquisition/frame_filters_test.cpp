// The per-frame filters: the chain in its order against the library's
// filters called one by one (the oracle), noise reduction only on grey
// frames, the work vectors kept per size and re-made when it changes, and
// two threads filtering at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "acquisition/frame_filters.h"
#include "acquisition/state.h"
#include "nxr/enhance.h"
#include "nxr/filters.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

using qntest::Pattern;
using qntest::Pixels;

struct Switches {
  int grey, sharpen, median, noise;
};

void Set(const Switches& s) {
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.deadPixelOn = 0;
  c.grayscaleOn = s.grey;
  c.grayscaleVariable = 3;
  c.sharpeningOn = s.sharpen;
  c.sharpening = 0.5f;
  c.medianOn = s.median;
  c.noiseReductionOn = s.noise;
  c.noiseRange = 20.0f;
}

// The chain written out with the library's filters and a plane of its own.
std::vector<unsigned char> Oracle(int w, int h, int seed, const Switches& s) {
  ImageBuffer* image = Pattern(w, h, seed);
  std::vector<float> plane(static_cast<size_t>(w) * h);
  if (s.grey) NXR_TransformToGrayscale(image, 3);
  if (s.sharpen) NXR_FastImageSharpening(image, s.grey, 0.5f, plane.data());
  if (s.median) NXR_FastMedianFilter(image, 1, plane.data());
  if (s.noise) NXR_FastNoiseReductionFilter(image, s.grey, 1.0f, 20.0f, plane.data());
  std::vector<unsigned char> out = Pixels(image);
  NXR_DestroyImageBuffer(image);
  return out;
}

std::vector<unsigned char> Filtered(int w, int h, int seed) {
  ImageBuffer* image = Pattern(w, h, seed);
  FrameFilters_ApplyToFrame(image);
  std::vector<unsigned char> out = Pixels(image);
  NXR_DestroyImageBuffer(image);
  return out;
}

class FrameFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    FreeAll();
  }
  void TearDown() override {
    Set({0, 0, 0, 0});
    FreeAll();
  }
  static void FreeAll() {
    FrameFilters_FreeSharpening();
    FrameFilters_FreeMedian();
    FrameFilters_FreeNoiseReduction();
  }
};

TEST_F(FrameFilters, ChainAppliesTheSwitchedFiltersInOrder) {
  const Switches cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1},
                            {1, 1, 1, 1}, {0, 1, 1, 0}, {1, 1, 0, 1}};
  for (const Switches& s : cases) {
    SCOPED_TRACE(testing::Message() << s.grey << s.sharpen << s.median << s.noise);
    Set(s);
    EXPECT_EQ(Filtered(64, 48, 1), Oracle(64, 48, 1, s));
  }
}

// A flat colour frame with one pixel 12 brighter: the range of its four
// neighbours is 0, so on a grey frame the noise reduction flattens it.
TEST_F(FrameFilters, NoiseReductionChangesOnlyGreyFrames) {
  constexpr int w = 32, h = 24;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 120;
    rgb[i + 1] = 100;
    rgb[i + 2] = 80;
  }
  for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(10) * w + 10) * 3 + k] += 12;
  auto filtered = [&] {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    NXR_SetImageData(image, rgb.data(), w, h);
    FrameFilters_ApplyToFrame(image);
    std::vector<unsigned char> out = Pixels(image);
    NXR_DestroyImageBuffer(image);
    return out;
  };
  Set({0, 0, 0, 1});
  EXPECT_EQ(filtered(), rgb);

  Set({1, 0, 0, 0});
  const std::vector<unsigned char> greyOnly = filtered();
  Set({1, 0, 0, 1});
  const std::vector<unsigned char> greyAndNoise = filtered();
  const size_t spike = (static_cast<size_t>(10) * w + 10) * 3, plain = spike + 6;
  EXPECT_GT(greyOnly[spike], greyOnly[plain]);
  EXPECT_EQ(greyAndNoise[spike], greyAndNoise[plain]) << "the spike survived the noise reduction";
  for (size_t i = 0; i < greyAndNoise.size(); i += 3) {
    ASSERT_EQ(greyAndNoise[i], greyAndNoise[i + 1]);
    ASSERT_EQ(greyAndNoise[i], greyAndNoise[i + 2]);
  }
}

TEST_F(FrameFilters, WorkVectorsFollowTheFrameSizeOfTheFiltersThatAreOn) {
  Set({0, 1, 0, 1});
  Filtered(640, 480, 3);
  const FrameFilterVectorInfo first = FrameFilters_SharpeningVector();
  EXPECT_EQ(first.present, 1);
  EXPECT_EQ(first.count, 640u * 480u);
  EXPECT_EQ(FrameFilters_NoiseReductionVector().count, 640u * 480u);
  EXPECT_EQ(FrameFilters_MedianVector().present, 0) << "a filter that is off made a vector";

  Filtered(640, 480, 4);
  EXPECT_EQ(FrameFilters_SharpeningVector().vector, first.vector) << "the same size re-made the vector";

  Filtered(1280, 1024, 5);
  EXPECT_EQ(FrameFilters_SharpeningVector().count, 1280u * 1024u);
  EXPECT_EQ(FrameFilters_NoiseReductionVector().count, 1280u * 1024u);
  Filtered(640, 480, 6);
  EXPECT_EQ(FrameFilters_SharpeningVector().count, 640u * 480u);

  // Switching a filter off keeps its vector until shut-down.
  Set({0, 0, 0, 0});
  Filtered(320, 240, 7);
  EXPECT_EQ(FrameFilters_SharpeningVector().count, 640u * 480u);
  FrameFilters_FreeSharpening();
  EXPECT_EQ(FrameFilters_SharpeningVector().present, 0);
  EXPECT_EQ(FrameFilters_SharpeningVector().vector, nullptr);
}

// Live video and a program's capture step filter at the same time, frames of
// two sizes, so each call may re-make the vector the other one uses.
TEST_F(FrameFilters, TwoThreadsFilteringAtOnceGetTheOraclesFrames) {
  Set({1, 1, 1, 1});
  const std::vector<unsigned char> a = Oracle(96, 64, 8, {1, 1, 1, 1});
  const std::vector<unsigned char> b = Oracle(80, 50, 9, {1, 1, 1, 1});
  int wrongA = 0, wrongB = 0;
  std::thread other([&] {
    for (int i = 0; i < 60; ++i) wrongB += Filtered(80, 50, 9) != b;
  });
  for (int i = 0; i < 60; ++i) wrongA += Filtered(96, 64, 8) != a;
  other.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

}  // namespace
}  // namespace app
