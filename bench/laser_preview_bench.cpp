// The LASER auto-focus preview's search: threshold, label and take the
// largest object with its centroid, on a 1280 x 1024 ROI of a 1600 x 1200
// frame holding the bright spot among smaller glints. The peer is OpenCV's
// threshold and connected components with statistics on the same ROI,
// followed by the search for the largest component; the figure is our time
// divided by OpenCV's (one thread both, the default-threaded OpenCV
// run shown for reference).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

#include "bench/bench_support.h"
#include "generalsteps/motion_step_laser.h"
#include "nxr/blob.h"
#include "nxr/core/image_buffer.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kLeft = 160, kBottom = 88, kRoiWidth = 1280, kRoiHeight = 1024;

// A dark noisy frame, a spot of radius 12 and a few hundred glints of
// radius 1..4 at the spot's brightness. Row 0 is the bottom row in our
// image and the top row in OpenCV's matrix; the ROI is taken alike.
cv::Mat MakeFrame() {
  cv::Mat grey(kHeight, kWidth, CV_8UC1);
  std::mt19937 random(11);
  cv::randu(grey, 0, 150);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), r(1, 4);
  for (int k = 0; k < 400; ++k) cv::circle(grey, {x(random), y(random)}, r(random), cv::Scalar(240), cv::FILLED);
  cv::circle(grey, {800, 600}, 12, cv::Scalar(255), cv::FILLED);
  return grey;
}

struct Frame {
  cv::Mat grey = MakeFrame();
  cv::Mat roi = grey(cv::Rect(kLeft, kBottom, kRoiWidth, kRoiHeight));
  ImageBuffer* image = nullptr;
  app::LaserAutoFocusSettings laser;
  Frame() {
    const bench::OneThreadLibrary library(kWidth, kHeight);
    int status = 0;
    image = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    const int stride = plat::BitmapStride(kWidth, 24);
    for (int row = 0; row < kHeight; ++row) {
      const unsigned char* in = grey.ptr<unsigned char>(row);
      unsigned char* out = image->bits + static_cast<std::ptrdiff_t>(row) * stride;
      for (int col = 0; col < kWidth; ++col) out[3 * col] = out[3 * col + 1] = out[3 * col + 2] = in[col];
    }
    NXR_BlobAnalysisCreateStructure(image);
    laser.roi = {kLeft, kBottom + kRoiHeight - 1, kLeft + kRoiWidth - 1, kBottom};
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

void BM_LaserSpotSearch(benchmark::State& state) {
  Frame& f = TheFrame();
  NXR_POINT_2Df centroid{};
  for (auto _ : state) {
    app::ProgTbxStep_SetUpLaserSpotSearch(f.image, f.laser, nullptr);
    NXR_BlobAnalysisFindObjects(f.image);
    int status = 0;
    const int object = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(f.image, &status);
    centroid = NXR_BlobAnalysisGetObjectCentroid(f.image, object, &status);
    benchmark::DoNotOptimize(centroid);
  }
  state.counters["x"] = centroid.x;
}
BENCHMARK(BM_LaserSpotSearch)->Unit(benchmark::kMillisecond);

void OpenCvSearch(benchmark::State& state, int threads) {
  Frame& f = TheFrame();
  const int previous = cv::getNumThreads();
  cv::setNumThreads(threads);
  cv::Mat binary, labels, stats, centroids;
  double x = 0;
  for (auto _ : state) {
    cv::threshold(f.roi, binary, 199, 255, cv::THRESH_BINARY);
    const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8);
    int largest = 1;
    for (int k = 2; k < n; ++k)
      if (stats.at<int>(k, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA)) largest = k;
    x = n > 1 ? centroids.at<double>(largest, 0) + kLeft : 0;
    benchmark::DoNotOptimize(x);
  }
  cv::setNumThreads(previous);
  state.counters["x"] = x;
}

void BM_OpenCvSpotSearch(benchmark::State& state) { OpenCvSearch(state, 1); }
BENCHMARK(BM_OpenCvSpotSearch)->Unit(benchmark::kMillisecond);

void BM_OpenCvSpotSearchDefaultThreads(benchmark::State& state) { OpenCvSearch(state, cv::getNumberOfCPUs()); }
BENCHMARK(BM_OpenCvSpotSearchDefaultThreads)->Unit(benchmark::kMillisecond);

}  // namespace
