// NGC search beside OpenCV's normalised template matching, and the FB
// search over growing angle ranges.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "nxr/include/NXRx64.h"

namespace {

// Times the library's two pattern searches, and OpenCV's as a peer for the first, on a synthetic
// grey picture. MakeScene computes the pixels and ToImage copies a rectangle of them into an
// ImageBuffer. Each benchmark cuts its 64 x 64 pattern from the very scene it searches, so an
// exact match exists. Creating the structure, setting parameters, loading the pattern and
// preparing come before the loop, so only the search itself is timed.
struct Scene {
  int w, h;
  std::vector<unsigned char> grey;
};

// The fixed seed gives the same pixels for the same size, so the NGC and OpenCV benchmarks search
// identical pictures. Values stay between 128 - 70 = 58 and 128 + 70 = 198, so the cast to a byte
// cannot wrap.
Scene MakeScene(int w, int h) {
  Scene s{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * h)};
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> noise(-10, 10);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.grey[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(
          128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07) + noise(rng));
  return s;
}

// The rectangle must lie inside the scene, as nothing here checks it. The caller owns the returned
// buffer and destroys it.
ImageBuffer* ToImage(const Scene& s, int x0, int y0, int w, int h) {
  int status = 0;
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[3 * (static_cast<std::size_t>(y) * w + x) + c] = s.grey[static_cast<std::size_t>(y0 + y) * s.w + x0 + x];
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

void BM_NgcSearch64In1280x1024(benchmark::State& state) {
  const Scene s = MakeScene(1280, 1024);
  ImageBuffer* image = ToImage(s, 0, 0, 1280, 1024);
  ImageBuffer* pattern = ToImage(s, 600, 500, 64, 64);
  NXR_PatternMatchingNGCCreateStructure(image);
  NXR_PatternMatchingNGCSetCalculationParams(image, {static_cast<int>(state.range(0)), 0});
  NXR_PatternMatchingNGCLoadPattern(image, pattern);
  NXR_PatternMatchingNGCPrepareAnalysis(image);
  for (auto _ : state) benchmark::DoNotOptimize(NXR_PatternMatchingNGCCarryOutAnalysis(image));
  NXR_DestroyImageBuffer(pattern);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_NgcSearch64In1280x1024)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// OpenCV with state.range(0) threads (0: its default, all cores); ours runs
// on one thread.
void BM_OpenCvMatchTemplate64In1280x1024(benchmark::State& state) {
  // OpenCV's thread count is global to the process, so it is saved here and put back after the
  // loop for the benchmarks that follow.
  const int previous = cv::getNumThreads();
  cv::setNumThreads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : cv::getNumberOfCPUs());
  const Scene s = MakeScene(1280, 1024);
  // This Mat borrows the scene's pixels without copying them, so s must outlive it.
  cv::Mat image(1024, 1280, CV_8U, const_cast<unsigned char*>(s.grey.data()));
  cv::Mat pattern = image(cv::Rect(600, 500, 64, 64)).clone();
  cv::Mat result;
  for (auto _ : state) {
    cv::matchTemplate(image, pattern, result, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(result, nullptr, nullptr, nullptr, &best);
    benchmark::DoNotOptimize(best);
  }
  cv::setNumThreads(previous);
}
BENCHMARK(BM_OpenCvMatchTemplate64In1280x1024)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Range +-range degrees at 1-degree steps.
void BM_FbSearch(benchmark::State& state) {
  const Scene s = MakeScene(640, 480);
  ImageBuffer* image = ToImage(s, 0, 0, 640, 480);
  ImageBuffer* pattern = ToImage(s, 300, 200, 64, 64);
  NXR_FBPatternMatchingCreateStructure(image);
  NXR_FBPatternMatchingLoadPattern(image, pattern, {32.0f, 32.0f});
  const float range = static_cast<float>(state.range(0));
  // An argument of 5 gives -5 to 5 degrees, 11 angles at 1-degree steps with both ends counted; 30
  // gives 61.
  NXR_FBPatternMatchingSetAngularSearchRange(image, {-range, range});
  NXR_FBPatternMatchingSetAngularResolution(image, 1.0f);
  NXR_FBPatternMatchingPrepareAnalysis(image);
  int status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NXR_FBPatternMatchingCarryOutAnalysis(image, &status));
  NXR_DestroyImageBuffer(pattern);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_FbSearch)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
