// The blob-analysis steps' work on a 2592 x 1944 frame with 200 dark discs
// on a light background, one thread, beside OpenCV doing the same:
// - preview: Counting & Sizing's preview of a redraw: the current image
//   copied into the private image, the analysis of the whole frame in the
//   luminance band 0-100, the ROI and the objects drawn into the display
//   image. Peer: grey conversion, cv::inRange, cv::connectedComponentsWithStats,
//   the frame copied into the display (copyTo) and the objects painted
//   (setTo through the mask).
// - run: the executor's analysis and its 21 result values (the circles of
//   the largest object included). Peer: grey conversion, inRange, labels
//   with statistics, then the largest object's cv::minEnclosingCircle over
//   its contour and cv::distanceTransform of its mask (the inscribed
//   circle).
// - thresholding: Image Thresholding's analysis and its painting of the
//   objects white and the background black into the frame. Peer: grey
//   conversion, inRange, labels, the background's mask (bitwise_not) and
//   setTo of both colours, its planes made before timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "NXRx64.h"
#include "bench/bench_support.h"
#include "app/imagesteps/counting.h"
#include "app/imagesteps/counting_fields.h"
#include "app/imagesteps/thresholding.h"

namespace {

constexpr int kW = 2592, kH = 1944;

const bench::OneThreadLibrary library(kW, kH);

using bench::OneCvThread;

// 20 x 10 discs of radius 20 to 39, grey 40 on grey 230.
std::vector<unsigned char> Discs() {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kW) * kH, 230);
  for (int i = 0; i < 200; ++i) {
    const int cx = 64 + (i % 20) * 128, cy = 96 + (i / 20) * 188, r = 20 + i % 20;
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          std::memset(&rgb[3 * (static_cast<std::size_t>(y) * kW + x)], 40, 3);
  }
  return rgb;
}

struct Frame {
  ImageBuffer* image = nullptr;
  cv::Mat mat = cv::Mat(kH, kW, CV_8UC3);  // braces would make a 3-element list
  Frame() {
    const std::vector<unsigned char> rgb = Discs();
    int st = 0;
    image = NXR_CreateImageBuffer(kW, kH, &st);
    NXR_SetImageData(image, rgb.data(), kW, kH);
    std::memcpy(mat.data, rgb.data(), rgb.size());
  }
  ~Frame() { NXR_DestroyImageBuffer(image); }
};

// The analysis settings every step sets before finding the objects.
void Analyse(ImageBuffer* image) {
  const ROI roi{0, kH - 1, kW - 1, 0};
  const BorderRemovalFlags none{0, 0, 0, 0};
  NXR_BlobAnalysisSetROI(image, &roi);
  NXR_BlobAnalysisSetThresholds(image, {0, 100});
  NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &none);
  NXR_BlobAnalysisSetLimitBinSizeFlag(image, 0);
  NXR_BlobAnalysisSetGrayscaleVar(image, 3);
  if (NXR_BlobAnalysisFindObjects(image) != 0) std::abort();
}

void BM_NxrCountingPreview(benchmark::State& state) {
  Frame current, preview, display;
  NXR_BlobAnalysisCreateStructure(preview.image);
  for (auto _ : state) {
    NXR_CopyImage(preview.image, current.image);
    Analyse(preview.image);
    NXR_BlobAnalysisDrawROIIndirect(preview.image, display.image, 1);
    NXR_BlobAnalysisDrawAllObjectsIndirect(preview.image, display.image, 0);
  }
}
BENCHMARK(BM_NxrCountingPreview)->Unit(benchmark::kMillisecond);

void BM_CvCountingPreview(benchmark::State& state) {
  OneCvThread one;
  Frame current;
  cv::Mat grey, mask, labels, stats, centroids, display(kH, kW, CV_8UC3);
  for (auto _ : state) {
    cv::cvtColor(current.mat, grey, cv::COLOR_BGR2GRAY);
    cv::inRange(grey, 0, 100, mask);
    cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    current.mat.copyTo(display);
    display.setTo(cv::Scalar(0, 255, 0), mask);
  }
}
BENCHMARK(BM_CvCountingPreview)->Unit(benchmark::kMillisecond);

void BM_NxrCountingRun(benchmark::State& state) {
  Frame program;
  NXR_BlobAnalysisCreateStructure(program.image);
  const app::CnsReport quiet = [](const char*) {};
  for (auto _ : state) {
    Analyse(program.image);
    double sum = 0;
    for (int row = 0; row < app::kCnsResultCount; ++row) sum += app::CountingAndSizing_RowValue(program.image, row, quiet);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NxrCountingRun)->Unit(benchmark::kMillisecond);

void BM_CvCountingRun(benchmark::State& state) {
  OneCvThread one;
  Frame program;
  cv::Mat grey, mask, labels, stats, centroids, largest, distance;
  for (auto _ : state) {
    cv::cvtColor(program.mat, grey, cv::COLOR_BGR2GRAY);
    cv::inRange(grey, 0, 100, mask);
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    int best = 1;
    for (int i = 2; i < n; ++i)
      if (stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(best, cv::CC_STAT_AREA)) best = i;
    cv::compare(labels, best, largest, cv::CMP_EQ);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(largest, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Point2f centre;
    float radius = 0;
    cv::minEnclosingCircle(contours.at(0), centre, radius);
    cv::distanceTransform(largest, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    benchmark::DoNotOptimize(radius);
  }
}
BENCHMARK(BM_CvCountingRun)->Unit(benchmark::kMillisecond);

void BM_NxrThresholding(benchmark::State& state) {
  Frame original, program;
  NXR_BlobAnalysisCreateStructure(program.image);
  const app::ThresholdingColours colours{{255, 0, 0}, {255, 255, 255}, {0, 0, 0}, 1, 1};
  for (auto _ : state) {
    state.PauseTiming();
    NXR_CopyImage(program.image, original.image);
    state.ResumeTiming();
    Analyse(program.image);
    app::ImageThresholding_PaintRoi(program.image, program.image, colours);
    app::ImageThresholding_PaintObjects(program.image, program.image, colours);
  }
}
BENCHMARK(BM_NxrThresholding)->Unit(benchmark::kMillisecond);

void BM_CvThresholding(benchmark::State& state) {
  OneCvThread one;
  Frame original;
  // Every plane made before timing, the background's mask too: the
  // expression ~mask would allocate a fresh one in every call.
  cv::Mat program(kH, kW, CV_8UC3), grey(kH, kW, CV_8UC1), mask(kH, kW, CV_8UC1), background(kH, kW, CV_8UC1),
      labels(kH, kW, CV_32S);
  for (auto _ : state) {
    state.PauseTiming();
    original.mat.copyTo(program);
    state.ResumeTiming();
    cv::cvtColor(program, grey, cv::COLOR_BGR2GRAY);
    cv::inRange(grey, 0, 100, mask);
    cv::connectedComponents(mask, labels, 8, CV_32S);
    program.setTo(cv::Scalar(255, 255, 255), mask);
    cv::bitwise_not(mask, background);
    program.setTo(cv::Scalar(0, 0, 0), background);
  }
}
BENCHMARK(BM_CvThresholding)->Unit(benchmark::kMillisecond);

}  // namespace
