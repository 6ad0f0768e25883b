// Measurement mode on a 2592 x 1944 frame. The region growth of the
// equivalent-diameter kinds over a region that covers the whole frame,
// beside OpenCV turning the frame grey and flood-filling it (fixed range,
// 8-connectivity, mask only); and one calipers cursor update: the caliper
// gauge along the tentative segment, then the display buffer composed with
// the overlay, as every mouse move does. The area tool's fill of a frame
// beside OpenCV's, and the edge-break walk. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "common/session.h"
#include "measure/area_tool.h"
#include "measure/line_tool.h"
#include "measure/measure.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace {

constexpr int kW = 2592, kH = 1944;

// Mid-grey with a faint ripple: every pixel lies in the range 0-200, so the
// region is the whole frame. A dark bar across the middle gives the
// calipers two edges.
std::vector<unsigned char> Frame(bool bar) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool dark = bar && x >= 1200 && x < 1400;
      const unsigned char v = dark ? 10 : static_cast<unsigned char>(120 + (x + y) % 16);
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kW + x) * 3 + k] = v;
    }
  return rgb;
}

ImageBuffer* MakeImage(bool bar) {
  NXR_Initialize();
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  const std::vector<unsigned char> rgb = Frame(bar);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  return image;
}

void BM_GrowThresholdedRegion(benchmark::State& state) {
  ImageBuffer* image = MakeImage(false);
  std::vector<int> list(static_cast<size_t>(kW) * kH);
  for (auto _ : state) {
    NXR_POINT_2Df centroid{};
    float area = 0;
    int count = 0;
    app::Measure_GrowThresholdedRegion(image, {kW / 2.0f, kH / 2.0f}, 0, 200, &centroid, &area, &count, list.data());
    benchmark::DoNotOptimize(count);
  }
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_GrowThresholdedRegion)->Unit(benchmark::kMillisecond);

void BM_OpenCvFloodFill(benchmark::State& state) {
  const std::vector<unsigned char> rgb = Frame(false);
  const cv::Mat frame(kH, kW, CV_8UC3, const_cast<unsigned char*>(rgb.data()));
  cv::Mat grey, mask(kH + 2, kW + 2, CV_8UC1);
  cv::setNumThreads(1);  // ours runs on one thread too
  for (auto _ : state) {
    cv::cvtColor(frame, grey, cv::COLOR_RGB2GRAY);
    mask.setTo(0);
    const cv::Scalar seed = grey.at<unsigned char>(kH / 2, kW / 2);
    const int filled = cv::floodFill(grey, mask, {kW / 2, kH / 2}, 0, nullptr, seed, cv::Scalar(200) - seed,
                                     8 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (1 << 8));
    benchmark::DoNotOptimize(filled);
  }
}
BENCHMARK(BM_OpenCvFloodFill)->Unit(benchmark::kMillisecond);

void BM_CalipersCursorUpdate(benchmark::State& state) {
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::GeneralPreferences_InitDefaults();
  ImageBuffer* image = MakeImage(true);
  app::App_ReplaceCurrentImage(image);
  int st = 0;
  ImageBuffer* display = NXR_CreateCompatibleImageBuffer(image, &st);
  app::Measure_InitDefaultSettings();
  app::Measure_Settings().mode = 30;
  app::Measure_Settings().minimumEdgeMagnitude = 40;
  app::Measure_Start();
  app::Measure_SetPoint(0, {1000, kH / 2.0f});
  app::Measure_ProcessClick();
  float x = 1600;
  for (auto _ : state) {
    x = x == 1600 ? 1601 : 1600;  // the cursor moves
    app::Measure_SetPoint(1, {x, kH / 2.0f + 3});
    app::Measure_AddPoint();
    NXR_CopyImage(display, image);
    app::Measure_DrawOverlay(display);
  }
  state.counters["edge error"] = app::Measure_HasCalipersError();
  app::Measure_AbortIfMeasuring();
  NXR_DestroyImageBuffer(display);
  app::App_ReplaceCurrentImage(nullptr);
}
BENCHMARK(BM_CalipersCursorUpdate)->Unit(benchmark::kMillisecond);

// The area of a rectangular outline along the frame's border, seeded in the
// middle: the outline is drawn again outside the timing, as the fill paints
// the area into it.
void BM_AreaToolComputeArea(benchmark::State& state) {
  plat::InitWindowing();
  ImageBuffer* image = MakeImage(false);
  app::App_ReplaceCurrentImage(image);
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::Units_ApplyScaleAndUnitsToImage(image);
  const NXR_POINT_2Df corners[] = {{0, 0}, {kW - 1, 0}, {kW - 1, kH - 1}, {0, kH - 1}, {0, 0}};
  float area = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::AreaTool_AllocateMasks();
    for (int i = 0; i < 5; ++i) app::AreaTool_CommitPoint(corners[i], i + 1);
    state.ResumeTiming();
    area = app::AreaTool_ComputeArea({kW / 2.0f, kH / 2.0f});
  }
  state.counters["pixels"] = static_cast<double>(app::AreaTool_GetPixelCount());
  benchmark::DoNotOptimize(area);
  app::AreaTool_Close();
  app::App_ReplaceCurrentImage(nullptr);
}
BENCHMARK(BM_AreaToolComputeArea)->Unit(benchmark::kMillisecond);

// The same fill in OpenCV: 4-connectivity into a mask, the border pixels
// set as the outline.
void BM_OpenCvFloodFillOutline(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat grey(kH, kW, CV_8UC1, cv::Scalar(0)), mask(kH + 2, kW + 2, CV_8UC1);
  cv::rectangle(grey, {0, 0}, {kW - 1, kH - 1}, cv::Scalar(255), 1);
  int filled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mask.setTo(0);
    state.ResumeTiming();
    filled = cv::floodFill(grey, mask, {kW / 2, kH / 2}, 0, nullptr, 0, 0, 4 | cv::FLOODFILL_MASK_ONLY | (1 << 8));
  }
  state.counters["pixels"] = filled;
}
BENCHMARK(BM_OpenCvFloodFillOutline)->Unit(benchmark::kMillisecond);

// The edge-break walk along a 500-pixel line whose edge exists only in its
// lowest 60 pixels: the walk comes from the far end and probes about 22 000
// positions before it meets the edge.
void BM_EdgeBreakWalk(benchmark::State& state) {
  NXR_Initialize();
  constexpr int w = 1200, h = 700;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = y < 100 && x < 600 ? 20 : 230;
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  NXR_SetImageData(image, rgb.data(), w, h);
  app::App_ReplaceCurrentImage(image);
  NXR_MeasurementCreateStructure(image);
  const float units = NXR_GetLinearUnitsCoefficient(image, &st);
  int found = 0;
  for (auto _ : state) {
    int lineFound = 0, breakFound = 0;
    NormalFormLine line{0, 0};
    NXR_POINT_2Df point{0, 0};
    app::Measure_FindLineAndEdgeBreak(image, ROI{500, 540, 700, 40}, &lineFound, &breakFound, &line, &point, 0.3f,
                                      2.0f, units);
    found = breakFound;
  }
  state.counters["break found"] = found;
  app::App_ReplaceCurrentImage(nullptr);
}
BENCHMARK(BM_EdgeBreakWalk)->Unit(benchmark::kMillisecond);

}  // namespace
