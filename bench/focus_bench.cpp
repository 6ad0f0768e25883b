// Focus: fusion of a focus stack (time, and peak memory against the number
// of frames), and the autofocus metric of a 640 x 480 region beside the
// usual OpenCV sharpness measure (grey conversion, Laplacian, mean and
// standard deviation) on the same pixels.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "NXRx64.h"

namespace {

void Initialise() {
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();
}

// Packed R, G, B, bottom row first: a random texture blurred more or less
// according to the frame, so that every frame is sharp somewhere else.
std::vector<unsigned char> Frame(int width, int height, int frame, int frames) {
  cv::setRNGSeed(1234);
  cv::Mat texture(height, width, CV_8UC3);
  cv::randu(texture, 0, 255);
  cv::Mat blurred;
  cv::GaussianBlur(texture, blurred, cv::Size(9, 9), 3.0);
  const int band = width / frames;
  for (int y = 0; y < height; ++y)
    for (int x = frame * band; x < (frame + 1) * band; ++x)
      blurred.at<cv::Vec3b>(y, x) = texture.at<cv::Vec3b>(y, x);
  return std::vector<unsigned char>(blurred.data, blurred.data + blurred.total() * 3);
}

// Peak resident memory since the last reset, in MiB.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void BM_FocusStackFusion(benchmark::State& state) {
  Initialise();
  const int frames = static_cast<int>(state.range(0));
  const int width = 1280, height = 1024;
  ResetPeakMemory();
  const double before = PeakMemoryMiB();
  int status = 0;
  PerfectFocusHandle* stack = NXR_PerfectFocusCreateStructure(width, height, &status);
  ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
  for (int k = 0; k < frames; ++k) {
    const std::vector<unsigned char> pixels = Frame(width, height, k, frames);
    NXR_SetImageData(image, pixels.data(), width, height);
    NXR_PerfectFocusLoadComponentImage(stack, image, static_cast<float>(k), &status);
  }
  NXR_DestroyImageBuffer(image);
  NXR_PerfectFocusSetAlgorithm(stack, 3);
  for (auto _ : state) {
    ImageBuffer* fused = NXR_PerfectFocusGetFullyFocusedImage(stack, 3, 0, &status);
    benchmark::DoNotOptimize(fused);
    NXR_DestroyImageBuffer(fused);
  }
  state.counters["peak_MiB"] = PeakMemoryMiB();
  state.counters["growth_MiB"] = PeakMemoryMiB() - before;
  state.counters["status"] = status;
  NXR_PerfectFocusDestroyStructure(stack);
}
BENCHMARK(BM_FocusStackFusion)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

struct MetricImage {
  std::vector<unsigned char> rgb;
  cv::Mat bgr;
  MetricImage() {
    rgb = Frame(640, 480, 0, 2);
    cv::Mat packed(480, 640, CV_8UC3, rgb.data());
    cv::cvtColor(packed, bgr, cv::COLOR_RGB2BGR);
  }
};

void BM_AutoFocusMetric(benchmark::State& state) {
  Initialise();
  static MetricImage picture;
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(640, 480, &status);
  NXR_SetImageData(image, picture.rgb.data(), 640, 480);
  NXR_AutoFocusCreateStructure(image);
  for (auto _ : state) benchmark::DoNotOptimize(NXR_AutoFocusComputeMetric(image, &status));
  state.counters["status"] = status;
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_AutoFocusMetric)->Unit(benchmark::kMicrosecond);

void BM_OpenCvLaplacianMeanStdDev(benchmark::State& state) {
  static MetricImage picture;
  cv::Mat gray, laplacian;
  cv::Scalar mean, deviation;
  for (auto _ : state) {
    cv::cvtColor(picture.bgr, gray, cv::COLOR_BGR2GRAY);
    cv::Laplacian(gray, laplacian, CV_32F);
    cv::meanStdDev(laplacian, mean, deviation);
    benchmark::DoNotOptimize(deviation[0]);
  }
}
BENCHMARK(BM_OpenCvLaplacianMeanStdDev)->Unit(benchmark::kMicrosecond);

}  // namespace
