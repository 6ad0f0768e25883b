// Blob analysis: threshold, label and measure a 2592 x 1944 frame holding
// about 2,000 objects, beside OpenCV's threshold and connected components
// with statistics on the same picture. The figure is our time divided by
// OpenCV's (single-threaded, like ours; the default-threaded run is shown
// for reference).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "nxr/blob.h"
#include "nxr/core/image_buffer.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"

namespace {

constexpr int kWidth = 2592, kHeight = 1944;

// Grey discs of radius 5..14 on a dark, noisy background.
cv::Mat MakeScene() {
  cv::Mat grey(kHeight, kWidth, CV_8UC1);
  std::mt19937 random(7);
  cv::randu(grey, 0, 120);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), r(5, 14),
      level(200, 255);
  for (int k = 0; k < 3000; ++k)
    cv::circle(grey, {x(random), y(random)}, r(random), cv::Scalar(level(random)), cv::FILLED);
  return grey;
}

struct Scene {
  cv::Mat grey = MakeScene();
  ImageBuffer* image = nullptr;
  Scene() {
    NXR_Initialize();
    int status = 0;
    image = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    const int stride = plat::BitmapStride(kWidth, 24);
    for (int row = 0; row < kHeight; ++row) {
      const unsigned char* in = grey.ptr<unsigned char>(row);
      unsigned char* out = image->bits + static_cast<std::ptrdiff_t>(row) * stride;
      for (int x = 0; x < kWidth; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
    }
    NXR_BlobAnalysisCreateStructure(image);
    NXR_BlobAnalysisSetGrayscaleVar(image, 0);
    NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f});
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_BlobFindObjects(benchmark::State& state) {
  Scene& scene = TheScene();
  int objects = 0;
  for (auto _ : state) {
    NXR_BlobAnalysisFindObjects(scene.image);
    int status = 0;
    objects = NXR_BlobAnalysisGetFullScaleNumberOfObjects(scene.image, &status);
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_BlobFindObjects)->Unit(benchmark::kMillisecond);

void OpenCvLabel(benchmark::State& state, int threads) {
  Scene& scene = TheScene();
  const int previous = cv::getNumThreads();
  cv::setNumThreads(threads);
  cv::Mat binary, labels, stats, centroids;
  int objects = 0;
  for (auto _ : state) {
    cv::threshold(scene.grey, binary, 199, 255, cv::THRESH_BINARY);
    objects = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8) - 1;
    benchmark::DoNotOptimize(objects);
  }
  cv::setNumThreads(previous);
  state.counters["objects"] = objects;
}

void BM_OpenCvThresholdAndComponents(benchmark::State& state) { OpenCvLabel(state, 1); }
BENCHMARK(BM_OpenCvThresholdAndComponents)->Unit(benchmark::kMillisecond);

void BM_OpenCvThresholdAndComponentsDefaultThreads(benchmark::State& state) {
  OpenCvLabel(state, cv::getNumberOfCPUs());
}
BENCHMARK(BM_OpenCvThresholdAndComponentsDefaultThreads)->Unit(benchmark::kMillisecond);

}  // namespace
