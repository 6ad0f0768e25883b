// The parcentrality correction's pattern search: one search of a 100 x 100
// pattern in a 640 x 480 area (structure, region, parameters, pattern,
// analysis and the best match, as the correction runs it), at decimation 1
// and 4, beside OpenCV's TM_CCOEFF_NORMED and its best-match look-up on the
// same grey scene, both on one thread. The figure to read is the ratio of
// the decimation-1 time to OpenCV's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "app/motion/parcentrality.h"
#include "bench/bench_support.h"
#include "nxr/include/NXRx64.h"

namespace {

constexpr int kW = 640, kH = 480, kPattern = 100, kAtX = 310, kAtY = 170;

std::vector<unsigned char> Scene() {
  std::vector<unsigned char> grey(static_cast<std::size_t>(kW) * kH);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      grey[static_cast<std::size_t>(y) * kW + x] =
          static_cast<unsigned char>(128 + 70 * std::sin(x * 0.043) * std::cos(y * 0.061) + noise(rng));
  return grey;
}

ImageBuffer* ToImage(const std::vector<unsigned char>& grey, int x0, int y0, int w, int h) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[3 * (static_cast<std::size_t>(y) * w + x) + c] = grey[static_cast<std::size_t>(y0 + y) * kW + x0 + x];
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

void BM_ParcentralitySearch(benchmark::State& state) {
  static const bench::OneThreadLibrary library(kW, kH);
  const std::vector<unsigned char> grey = Scene();
  ImageBuffer* image = ToImage(grey, 0, 0, kW, kH);
  app::MagnificationPattern record;
  record.patternImage = ToImage(grey, kAtX, kAtY, kPattern, kPattern);
  record.searchRoi = ROI{0, kH - 1, kW - 1, 0};
  record.decimation = static_cast<int>(state.range(0));
  record.matchThreshold = 0.5f;
  for (auto _ : state) {
    const app::PatternSearchResult found = app::MultiMagParcentrality_SearchPattern(nullptr, image, record);
    benchmark::DoNotOptimize(found);
    NXR_PatternMatchingNGCDestroyStructure(image);
  }
  NXR_DestroyImageBuffer(record.patternImage);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_ParcentralitySearch)->ArgName("decimation")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_OpenCvMatchTemplate(benchmark::State& state) {
  const bench::OneCvThread oneThread;
  std::vector<unsigned char> grey = Scene();
  cv::Mat image(kH, kW, CV_8U, grey.data());
  cv::Mat pattern = image(cv::Rect(kAtX, kAtY, kPattern, kPattern)).clone();
  cv::Mat result;
  for (auto _ : state) {
    cv::matchTemplate(image, pattern, result, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    double score = 0;
    cv::minMaxLoc(result, nullptr, &score, nullptr, &best);
    benchmark::DoNotOptimize(best);
    benchmark::DoNotOptimize(score);
  }
}
BENCHMARK(BM_OpenCvMatchTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
