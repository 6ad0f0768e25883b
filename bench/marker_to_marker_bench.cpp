// One marker-to-marker step (code 6) on a 2592 x 1944 frame, display off:
// both markers are the centre of the largest thresholded object (kind 10)
// over the whole frame, then the straight-line distance is judged and
// reported. The peer does what the two markers need with OpenCV: the
// luminance of the colour frame, cv::inRange for the grayscale range and
// cv::connectedComponentsWithStats, the largest component's centroid, twice.
// BM_MarkerToMarkerRatio times both in one run and reports ours / peer.
// One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "common/session.h"
#include "measstep/kinds.h"
#include "measstep/tools.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/multiproc.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {

constexpr int kW = 2592, kH = 1944;

// Dark discs on a bright frame, the largest in the middle.
std::vector<unsigned char> Frame() {
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool big = std::hypot(x - kW / 2.0, y - kH / 2.0) < 600;
      const bool small = std::hypot((x % 400) - 200.0, (y % 400) - 200.0) < 60;
      std::memset(&rgb[(static_cast<size_t>(y) * kW + x) * 3], big || small ? 30 : 220, 3);
    }
  return rgb;
}

// The main and program images hold the frame; step 1 is the code-6 step.
struct Setup {
  cv::Mat colour;
  Setup() {
    NXR_Initialize();
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
    plat::InitWindowing();
    app::Units_InitAngleConstants();
    app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
    app::GeneralPreferences_InitDefaults();
    app::MeasStep_RegisterKinds();  // the structures a step needs come from its kind's row
    const std::vector<unsigned char> rgb = Frame();
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
    NXR_SetImageData(image, rgb.data(), kW, kH);
    app::App_ReplaceCurrentImage(image);
    colour = cv::Mat(kH, kW, CV_8UC3);
    std::memcpy(colour.data, rgb.data(), rgb.size());

    app::ProgTbx_NewProgram();
    app::ProgTbxProgram& p = app::ProgTbx_Program();
    p.stepCount = 1;
    app::ProgTbxStepRecord& step = p.steps[0];
    step.kind = app::kStepMeasurement;
    app::StepMeasSettings& m = step.settings.meas;
    m.measurementCode = 6;
    m.numberDisplayResult = 0;
    m.marker1Kind = m.marker2Kind = 10;
    m.numberMarker1Regions = m.numberMarker2Regions = 1;
    m.marker1RegionLeft[0] = m.marker2RegionLeft[0] = 0;
    m.marker1RegionBottom[0] = m.marker2RegionBottom[0] = 0;
    m.marker1RegionRight[0] = m.marker2RegionRight[0] = kW - 1;
    m.marker1RegionTop[0] = m.marker2RegionTop[0] = kH - 1;
    m.marker1GrayscaleRangeMinimum = m.marker2GrayscaleRangeMinimum = 0;
    m.marker1GrayscaleRangeMaximum = m.marker2GrayscaleRangeMaximum = 100;
    m.minimumValue = 0, m.maximumValue = 1;
    app::ProgTbx_FindNeededStructures();
    app::ProgTbx_CreateStepStructures(1);
  }
};
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

int RunStep() { return app::ProgTbxMeas_MarkerToMarker(0, 1.0f); }

// The peer's two markers; returns the distance between them.
double Peer(const cv::Mat& colour, cv::Mat& grey, cv::Mat& mask, cv::Mat& labels, cv::Mat& stats,
            cv::Mat& centroids) {
  cv::Point2d marker[2];
  for (cv::Point2d& m : marker) {
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::inRange(grey, cv::Scalar(0), cv::Scalar(100), mask);
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    int largest = 1;
    for (int i = 2; i < n; ++i)
      if (stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA)) largest = i;
    m = n > 1 ? cv::Point2d(centroids.at<double>(largest, 0), centroids.at<double>(largest, 1)) : cv::Point2d();
  }
  return cv::norm(marker[0] - marker[1]);
}

using bench::OneCvThread;

void BM_MarkerToMarkerStep(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) benchmark::DoNotOptimize(RunStep());
}
BENCHMARK(BM_MarkerToMarkerStep)->Unit(benchmark::kMillisecond);

void BM_OpenCvInRangeAndComponents(benchmark::State& state) {
  OneCvThread one;
  Setup& s = TheSetup();
  cv::Mat grey, mask, labels, stats, centroids;
  for (auto _ : state) benchmark::DoNotOptimize(Peer(s.colour, grey, mask, labels, stats, centroids));
}
BENCHMARK(BM_OpenCvInRangeAndComponents)->Unit(benchmark::kMillisecond);

// Both sides alternately, each iteration; the counter is our time over the peer's.
void BM_MarkerToMarkerRatio(benchmark::State& state) {
  OneCvThread one;
  Setup& s = TheSetup();
  cv::Mat grey, mask, labels, stats, centroids;
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, peer{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(RunStep());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Peer(s.colour, grey, mask, labels, stats, centroids));
    peer += Clock::now() - t1;
    ours += t1 - t0;
  }
  state.counters["ours_over_peer"] = static_cast<double>(ours.count()) / static_cast<double>(peer.count());
}
BENCHMARK(BM_MarkerToMarkerRatio)->Unit(benchmark::kMillisecond);

}  // namespace
