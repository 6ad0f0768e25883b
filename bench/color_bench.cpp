// The Color Verification step's measuring on a whole 2592 x 1944 frame,
// one thread, beside OpenCV doing the same: the red channel's average,
// minimum and maximum over every pixel. The step sets its ROI and channel,
// analyses and reads the three values; the peer extracts the channel
// (cv::extractChannel), averages it (cv::mean) and finds its extremes
// (cv::minMaxLoc). Goal: the step at most 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "NXRx64.h"
#include "bench/bench_support.h"

namespace {

constexpr int kW = 2592, kH = 1944;

const bench::OneThreadLibrary library(kW, kH);

using bench::OneCvThread;

// Every channel varies across the frame so no value is constant.
std::vector<unsigned char> Frame() {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kW + x)];
      p[0] = static_cast<unsigned char>((x * 7 + y * 3) & 255);
      p[1] = static_cast<unsigned char>(x & 255);
      p[2] = static_cast<unsigned char>(y & 255);
    }
  return rgb;
}

void BM_ColorVerification(benchmark::State& state) {
  const std::vector<unsigned char> rgb = Frame();
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  NXR_ColorAnalysisCreateStructure(image);
  const ROI roi{0, kH - 1, kW - 1, 0};
  for (auto _ : state) {
    NXR_ColorAnalysisSetROI(image, &roi);
    NXR_ColorAnalysisSetGrayscaleVar(image, 0);
    NXR_ColorAnalysis(image);
    benchmark::DoNotOptimize(NXR_ColorAnalysisGetAverage(image, &st));
    benchmark::DoNotOptimize(NXR_ColorAnalysisGetMin(image, &st));
    benchmark::DoNotOptimize(NXR_ColorAnalysisGetMax(image, &st));
  }
  NXR_ColorAnalysisDestroyStructure(image);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_ColorVerification)->Unit(benchmark::kMillisecond);

void BM_ColorVerificationOpenCv(benchmark::State& state) {
  const OneCvThread one;
  std::vector<unsigned char> rgb = Frame();
  const cv::Mat frame(kH, kW, CV_8UC3, rgb.data());
  cv::Mat channel;
  for (auto _ : state) {
    cv::extractChannel(frame, channel, 0);
    benchmark::DoNotOptimize(cv::mean(channel));
    double low = 0, high = 0;
    cv::minMaxLoc(channel, &low, &high);
    benchmark::DoNotOptimize(low + high);
  }
}
BENCHMARK(BM_ColorVerificationOpenCv)->Unit(benchmark::kMillisecond);

}  // namespace
