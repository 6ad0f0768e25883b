// The pattern-matching and Align steps' own work beside OpenCV, one thread:
//
// - edge-map preview (2592 x 1944): ours is the dialogs' preview on the
//   display copy (a copy of the frame, its normalised Sobel edge map, the
//   pattern block's cut-off and its copy back); the peer computes the same
//   map (cv::cvtColor + cv::Sobel + cv::magnitude + cv::normalize). Goal:
//   ours at most twice the peer.
// - Align resampling (2592 x 1944): ours is NXR_RTAlignmentApplyTransformation
//   (bilinear, black fill) of a 3-degree turn and a shift; the peer is
//   cv::warpAffine (INTER_LINEAR, black border) of such a turn and shift. Goal: at most 1.5
//   times the peer.
// - correlation-based search (64 x 64 pattern, 640 x 480 search area of a
//   2592 x 1944 frame): ours prepares and carries out the NGC search as a
//   step does; the peer is cv::matchTemplate (TM_CCOEFF_NORMED) on the same
//   grey area.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "NXRx64.h"
#include "bench/bench_support.h"
#include "app/imagesteps/pattern_matching.h"
#include "app/imagesteps/pattern_settings.h"

namespace {

constexpr int kW = 2592, kH = 1944;

const bench::OneThreadLibrary library(kW, kH);

using bench::OneCvThread;

// A frame of smooth structure with noise, as ours and as OpenCV's (rows from
// the top there).
struct Frame {
  ImageBuffer* image = nullptr;
  cv::Mat mat;
  Frame() {
    std::mt19937 random(11);
    std::vector<unsigned char> data(3 * static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double v = 128 + 70 * std::sin(x * 0.021) * std::cos(y * 0.017) + static_cast<int>(random() % 21) - 10;
        const auto g = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
        unsigned char* p = &data[3 * (static_cast<std::size_t>(y) * kW + x)];
        p[0] = g, p[1] = static_cast<unsigned char>(g / 2 + 40), p[2] = static_cast<unsigned char>(255 - g);
      }
    int status = 0;
    image = NXR_CreateImageBuffer(kW, kH, &status);
    NXR_SetImageData(image, data.data(), kW, kH);
    mat = cv::Mat(kH, kW, CV_8UC3);
    for (int y = 0; y < kH; ++y)
      std::memcpy(mat.ptr(kH - 1 - y), &data[3 * static_cast<std::size_t>(y) * kW], 3 * static_cast<std::size_t>(kW));
  }
  ~Frame() { NXR_DestroyImageBuffer(image); }
};

void BM_EdgeMapPreview_Ours(benchmark::State& state) {
  Frame frame;
  int status = 0;
  ImageBuffer* display = NXR_CreateImageBuffer(kW, kH, &status);
  const app::PatternRect block{1200, 1000, 1300, 900};
  for (auto _ : state) {
    NXR_CopyImage(display, frame.image);
    app::ProgTbxStep_PreviewEdgeMap(display, block, 0.3f);
  }
  NXR_DestroyImageBuffer(display);
}
BENCHMARK(BM_EdgeMapPreview_Ours)->Unit(benchmark::kMillisecond);

void BM_EdgeMapPreview_OpenCv(benchmark::State& state) {
  OneCvThread one;
  Frame frame;
  cv::Mat display(kH, kW, CV_8UC3), grey, gx, gy, magnitude, edges;
  for (auto _ : state) {
    frame.mat.copyTo(display);
    cv::cvtColor(display, grey, cv::COLOR_RGB2GRAY);
    cv::Sobel(grey, gx, CV_32F, 1, 0);
    cv::Sobel(grey, gy, CV_32F, 0, 1);
    cv::magnitude(gx, gy, magnitude);
    cv::normalize(magnitude, edges, 0, 255, cv::NORM_MINMAX, CV_8U);
    benchmark::DoNotOptimize(edges.data);
  }
}
BENCHMARK(BM_EdgeMapPreview_OpenCv)->Unit(benchmark::kMillisecond);

// A 3-degree turn about the middle and a (60, -30) shift.
struct Turn {
  NXR_POINT_2Df r1{800, 900}, r2{1800, 1100}, f1{}, f2{};
  double theta = 3 * 3.14159265358979323846 / 180;
  Turn() {
    for (auto [r, f] : {std::pair{&r1, &f1}, std::pair{&r2, &f2}}) {
      const double x = r->x - kW / 2.0, y = r->y - kH / 2.0;
      f->x = static_cast<float>(kW / 2.0 + std::cos(theta) * x - std::sin(theta) * y + 60);
      f->y = static_cast<float>(kH / 2.0 + std::sin(theta) * x + std::cos(theta) * y - 30);
    }
  }
};

void BM_AlignResample_Ours(benchmark::State& state) {
  Frame frame;
  Turn turn;
  int status = 0;
  ImageBuffer* out = NXR_CreateImageBuffer(kW, kH, &status);
  NXR_RTAlignmentCreateStructure(frame.image);
  NXR_RTAlignmentComputeTransformationCoefficients(frame.image, turn.r1, turn.f1, turn.r2, turn.f2, 0);
  const RgbColor black{0, 0, 0};
  for (auto _ : state) NXR_RTAlignmentApplyTransformation(out, frame.image, 1, &black, 1, 0);
  NXR_RTAlignmentDestroyStructure(frame.image);
  NXR_DestroyImageBuffer(out);
}
BENCHMARK(BM_AlignResample_Ours)->Unit(benchmark::kMillisecond);

void BM_AlignResample_OpenCv(benchmark::State& state) {
  OneCvThread one;
  Frame frame;
  Turn turn;
  const double c = std::cos(turn.theta), s = std::sin(turn.theta);
  const cv::Mat m = (cv::Mat_<double>(2, 3) << c, s, 60 - c * kW / 2.0 + kW / 2.0, -s, c, 30 + kH / 2.0);
  cv::Mat out;
  for (auto _ : state) {
    cv::warpAffine(frame.mat, out, m, frame.mat.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_AlignResample_OpenCv)->Unit(benchmark::kMillisecond);

constexpr ROI kArea{900, 1300, 1539, 821};  // 640 x 480

void BM_NgcStep_Ours(benchmark::State& state) {
  Frame frame;
  int status = 0;
  ImageBuffer* pattern = NXR_CutoutImagePortion(frame.image, ROI{1100, 1063, 1163, 1000}, &status);
  NXR_PatternMatchingNGCCreateStructure(frame.image);
  NXR_PatternMatchingNGCSetROI(frame.image, &kArea);
  NXR_PatternMatchingNGCSetGrayscaleVar(frame.image, 3);
  NXR_PatternMatchingNGCSetMatchThreshold(frame.image, 0.0f);
  NXR_PatternMatchingNGCSetCalculationParams(frame.image, {1, 0});
  NXR_PatternMatchingNGCLoadPattern(frame.image, pattern);
  for (auto _ : state) {
    NXR_PatternMatchingNGCPrepareAnalysis(frame.image);
    NXR_PatternMatchingNGCCarryOutAnalysis(frame.image);
    benchmark::DoNotOptimize(NXR_PatternMatchingNGCGetHighestScoreMatchNumber(frame.image, &status));
  }
  NXR_PatternMatchingNGCDestroyStructure(frame.image);
  NXR_DestroyImageBuffer(pattern);
}
BENCHMARK(BM_NgcStep_Ours)->Unit(benchmark::kMillisecond);

void BM_NgcStep_OpenCv(benchmark::State& state) {
  OneCvThread one;
  Frame frame;
  cv::Mat grey, result;
  cv::cvtColor(frame.mat, grey, cv::COLOR_RGB2GRAY);
  const cv::Mat area = grey(cv::Rect(900, kH - 1 - 1300, 640, 480));
  const cv::Mat pattern = grey(cv::Rect(1100, kH - 1 - 1063, 64, 64)).clone();
  // The result plane is made before timing, as ours is kept in its structure.
  result.create(area.rows - pattern.rows + 1, area.cols - pattern.cols + 1, CV_32F);
  for (auto _ : state) {
    cv::matchTemplate(area, pattern, result, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::minMaxLoc(result, nullptr, &best);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_NgcStep_OpenCv)->Unit(benchmark::kMillisecond);

}  // namespace
