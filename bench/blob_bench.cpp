// Blob analysis: threshold, label and measure a 2592 x 1944 frame holding
// about 2,000 objects, beside OpenCV's threshold and connected components
// with statistics on the same picture. The figure is our time divided by
// OpenCV's (single-threaded, like ours; the default-threaded run is shown
// for reference).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <string>

#include "nxr/blob.h"
#include "nxr/core/image_buffer.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "peak_memory.h"

namespace {

constexpr int kWidth = 2592, kHeight = 1944;

// Grey discs of radius 5..14 on a dark, noisy background, as many per
// megapixel at any size.
cv::Mat MakeScene(int width = kWidth, int height = kHeight) {
  cv::Mat grey(height, width, CV_8UC1);
  std::mt19937 random(7);
  cv::randu(grey, 0, 120);
  std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), r(5, 14),
      level(200, 255);
  const int discs = static_cast<int>(3000.0 * width * height / (double(kWidth) * kHeight));
  for (int k = 0; k < discs; ++k)
    cv::circle(grey, {x(random), y(random)}, r(random), cv::Scalar(level(random)), cv::FILLED);
  return grey;
}

// The picture in our image, with the blob settings both sides use.
ImageBuffer* ToImage(const cv::Mat& grey) {
  NXR_Initialize();
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(grey.cols, grey.rows, &status);
  const int stride = plat::BitmapStride(grey.cols, 24);
  for (int row = 0; row < grey.rows; ++row) {
    const unsigned char* in = grey.ptr<unsigned char>(row);
    unsigned char* out = image->bits + static_cast<std::ptrdiff_t>(row) * stride;
    for (int x = 0; x < grey.cols; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
  }
  return image;
}

void SetUpBlob(ImageBuffer* image) {
  NXR_BlobAnalysisCreateStructure(image);
  NXR_BlobAnalysisSetGrayscaleVar(image, 0);
  NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f});
}

struct Scene {
  cv::Mat grey = MakeScene();
  ImageBuffer* image = nullptr;
  Scene() {
    image = ToImage(grey);
    SetUpBlob(image);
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

// Time per megapixel at 1, 4 and 16 MP (4:3 frames, the same disc density).
void BM_BlobFindObjectsPerMegapixel(benchmark::State& state) {
  const int megapixels = static_cast<int>(state.range(0));
  const int width = 1152 * (megapixels == 1 ? 1 : megapixels == 4 ? 2 : 4);
  const int height = width * 3 / 4;
  const cv::Mat grey = MakeScene(width, height);
  ImageBuffer* image = ToImage(grey);
  SetUpBlob(image);
  NXR_BlobAnalysisFindObjects(image);
  for (auto _ : state) benchmark::DoNotOptimize(NXR_BlobAnalysisFindObjects(image));
  const double mp = static_cast<double>(width) * height / 1e6;
  // Seconds per megapixel (shown as "s" in the counter).
  state.counters["per_MP"] = benchmark::Counter(
      mp, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_BlobFindObjectsPerMegapixel)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Peak memory above what the process held before (see peak_memory.h). Ours
// includes creating the blob structure (its label plane), OpenCV its output
// matrices.
void BM_BlobPeakMemory(benchmark::State& state) {
  const cv::Mat grey = MakeScene();
  ImageBuffer* image = ToImage(grey);
  double extra = 0.0;
  for (auto _ : state)
    extra = bench::PeakExtraMiB([image] {
      SetUpBlob(image);
      NXR_BlobAnalysisFindObjects(image);
      NXR_BlobAnalysisDestroyStructure(image);
    });
  state.counters["peak_extra_MiB"] = extra;
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_BlobPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenCvPeakMemory(benchmark::State& state) {
  const cv::Mat grey = MakeScene();
  cv::setNumThreads(1);
  double extra = 0.0;
  for (auto _ : state)
    extra = bench::PeakExtraMiB([&grey] {
      cv::Mat binary, labels, stats, centroids;
      cv::threshold(grey, binary, 199, 255, cv::THRESH_BINARY);
      benchmark::DoNotOptimize(cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8));
    });
  state.counters["peak_extra_MiB"] = extra;
}
BENCHMARK(BM_OpenCvPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
