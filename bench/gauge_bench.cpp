// Gradient magnitude, grayscale conversion and edge-point searches, each
// beside its OpenCV peer where one exists.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "NXRx64.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/kernels/gradient.h"

namespace {

// Times the library's Sobel magnitude and grayscale conversion beside OpenCV's on the same scene,
// then a batch of edge searches that has no peer here. Every benchmark draws on one shared Scene,
// which holds a colour image and the float plane converted from it. The scene and the OpenCV
// thread count are settled before each timed loop, so neither is part of the measured time.
constexpr int kWidth = 2592, kHeight = 1944;

// One initialised library and one camera-sized test image for every run.
struct Scene {
  Scene() {
    NXR_Initialize();
    int status = 0;
    image = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> noise(0, 40);
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = nxr::MemoryRow(image, y);
      for (int x = 0; x < kWidth; ++x) {
        // Bright disc on a dark ground with some noise.
        const int dx = x - kWidth / 2, dy = y - kHeight / 2;
        // The noise adds 0 to 40, so v runs from 40 to 80 on the ground and from 180 to 220 on the
        // disc. With the offsets of 5 below, the channels stay within 35 to 225 and the casts to a
        // byte never wrap.
        const int v = (dx * dx + dy * dy < 600 * 600 ? 180 : 40) + noise(rng);
        row[3 * x] = static_cast<std::uint8_t>(v);
        row[3 * x + 1] = static_cast<std::uint8_t>(v + 5);
        row[3 * x + 2] = static_cast<std::uint8_t>(v - 5);
      }
    }
    // The plane needs its full size before the conversion, which writes through a bare pointer and
    // cannot grow the vector.
    plane.assign(static_cast<std::size_t>(kWidth) * kHeight, 0.0f);
    // The bounds are inclusive and go left, top, right, bottom, with row 0 as the bottom.
    ROI whole{0, kHeight - 1, kWidth - 1, 0};
    nxr::ConvertRoiToGrayscalePlane(image, 3, plane.data(), &whole);
  }
  ImageBuffer* image = nullptr;
  std::vector<float> plane;
};

Scene& GetScene() {
  // Built on the first call, by whichever benchmark runs first, and reused by the later ones.
  static Scene scene;
  return scene;
}

void BM_SobelMagnitude_Ours(benchmark::State& state) {
  Scene& s = GetScene();
  std::vector<float> magnitude(s.plane.size());
  // Asks for the magnitude alone: the other three plane pointers stay null.
  const nxr::GradientPlanes out{magnitude.data(), nullptr, nullptr, nullptr, 0, 0};
  const ROI whole{0, kHeight - 1, kWidth - 1, 0};
  for (auto _ : state) {
    nxr::ComputeSobelGradient(s.image, whole, out, s.plane.data(), 0);
    benchmark::DoNotOptimize(magnitude.data());
  }
}
BENCHMARK(BM_SobelMagnitude_Ours)->Unit(benchmark::kMillisecond);

// OpenCV's run with state.range(0) threads (0: its default, all cores);
// ours runs on one thread.
struct OpenCvThreads {
  explicit OpenCvThreads(const benchmark::State& state) : previous(cv::getNumThreads()) {
    // Zero has to be translated, because cv::setNumThreads(0) makes OpenCV run sequentially
    // instead of on all cores.
    cv::setNumThreads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : cv::getNumberOfCPUs());
  }
  // The thread count is global to OpenCV, so it is put back for the benchmarks that follow.
  ~OpenCvThreads() { cv::setNumThreads(previous); }
  int previous;
};

void BM_SobelMagnitude_OpenCV(benchmark::State& state) {
  Scene& s = GetScene();
  const OpenCvThreads threads(state);
  // Wraps the scene's plane without copying it, so the Scene must outlive this matrix.
  const cv::Mat input(kHeight, kWidth, CV_32F, s.plane.data());
  cv::Mat gx, gy, magnitude;
  for (auto _ : state) {
    cv::Sobel(input, gx, CV_32F, 1, 0, 3);
    cv::Sobel(input, gy, CV_32F, 0, 1, 3);
    cv::magnitude(gx, gy, magnitude);
    benchmark::DoNotOptimize(magnitude.data);
  }
}
BENCHMARK(BM_SobelMagnitude_OpenCV)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Luminance_Ours(benchmark::State& state) {
  Scene& s = GetScene();
  std::vector<float> plane(s.plane.size());
  ROI whole{0, kHeight - 1, kWidth - 1, 0};
  for (auto _ : state) {
    nxr::ConvertRoiToGrayscalePlane(s.image, 3, plane.data(), &whole);
    benchmark::DoNotOptimize(plane.data());
  }
}
BENCHMARK(BM_Luminance_Ours)->Unit(benchmark::kMillisecond);

void BM_Luminance_OpenCV(benchmark::State& state) {
  Scene& s = GetScene();
  const OpenCvThreads threads(state);
  // The row stride is passed explicitly because OpenCV would otherwise assume rows packed without
  // padding.
  const cv::Mat bgr(kHeight, kWidth, CV_8UC3, s.image->bits, nxr::RowStride(kWidth));
  cv::Mat gray, grayFloat;
  for (auto _ : state) {
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    gray.convertTo(grayFloat, CV_32F);  // the same float plane the gauges read
    benchmark::DoNotOptimize(grayFloat.data);
  }
}
BENCHMARK(BM_Luminance_OpenCV)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 1000 searches along 400-pixel radial segments crossing the disc's rim.
void BM_EdgePointSearches(benchmark::State& state) {
  Scene& s = GetScene();
  std::vector<NXR_POINT_2Df> ends(1000);
  for (int k = 0; k < 1000; ++k) {
    const double a = 2.0 * 3.141592653589793 * k / 1000.0;
    // Each end lies 800 pixels from the centre; for k = 0 that is (2096, 972).
    ends[k] = {static_cast<float>(kWidth / 2 + 400 * std::cos(a) + 400 * std::cos(a)),
               static_cast<float>(kHeight / 2 + 400 * std::sin(a) + 400 * std::sin(a))};
  }
  const NXR_POINT_2Df centre{static_cast<float>(kWidth / 2), static_cast<float>(kHeight / 2)};
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      // Halfway to the end is 400 pixels out, so the search runs from radius 400 to 800 and meets
      // the rim at 600, its midpoint. For k = 0 it starts at (1696, 972) and crosses near x =
      // 1896.
      const NXR_POINT_2Df from{(centre.x + ends[k].x) / 2, (centre.y + ends[k].y) / 2};
      float position = 0;
      int status = 0;
      benchmark::DoNotOptimize(NXR_MeasurementGetEdgePointAlongLineSegment(
          s.image, from, ends[k], 1, 60, 1, &position, 1, 0, &status));
    }
  }
}
BENCHMARK(BM_EdgePointSearches)->Unit(benchmark::kMillisecond);

}  // namespace
