// One redraw of the main image while a ROI of the "Measurement Settings"
// sheet follows the cursor, on a 2592 x 1944 frame with 100 measurement
// ROIs: the frame copied into the display buffer, then the sheet's overlay
// (the current ROI in the primary line, the other 99 in the secondary
// line, one pixel wide). The peer copies with cv::Mat::copyTo and draws the
// same 100 rectangles with cv::rectangle. First argument 1 is the whole
// redraw, 0 the drawing alone; our second argument 1 draws the ROIs with
// dashed pens (the peer has no patterned line, so it stays solid). One
// thread; the blit to the window, which both would add, is left out.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "common/session.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "settings/general_preferences.h"
#include "runtime/step_record.h"

namespace {

constexpr int kW = 2592, kH = 1944, kRois = 100;

std::vector<unsigned char> Frame() {
  std::mt19937 random(11);
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (auto& b : rgb) b = static_cast<unsigned char>(random() & 0xff);
  return rgb;
}

// A 10 x 10 grid of 200 x 150 rectangles {left, top, right, bottom}, y up.
std::array<int, 4> Roi(int k) {
  const int left = 40 + (k % 10) * 250, bottom = 40 + (k / 10) * 185;
  return {left, bottom + 150, left + 200, bottom};
}

void BM_SheetOverlayRedraw(benchmark::State& state) {
  NXR_Initialize();
  app::GeneralPreferences_InitDefaults();
  app::DrawingDefaults pens = app::GeneralPreferences_Get();
  const app::DrawingDefaults solid = pens;
  if (state.range(1) == 1) pens.primary.penStyle = pens.secondary.penStyle = 1;  // dashed
  app::GeneralPreferences_Set(pens);
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  const std::vector<unsigned char> rgb = Frame();
  NXR_SetImageData(image, rgb.data(), kW, kH);
  ImageBuffer* display = NXR_CreateCompatibleImageBuffer(image, &st);

  app::ProgTbx_Program().currentStep = 1;
  app::StepMeasSettings& m = app::ProgTbxMeas_SheetRecord().settings.meas;
  for (int k = 0; k < kRois; ++k) {
    const std::array<int, 4> r = Roi(k);
    const auto i = static_cast<size_t>(k);
    m.regionLeft[i] = r[0], m.regionTop[i] = r[1], m.regionRight[i] = r[2], m.regionBottom[i] = r[3];
  }
  app::MeasurementSheetState& sheet = app::ProgTbxMeas_Sheet();
  sheet.open = 1;
  sheet.code = 0;
  sheet.roiCount = kRois;
  sheet.currentRoi = 50;
  const bool copy = state.range(0) == 1;
  NXR_CopyImage(display, image);
  for (auto _ : state) {
    if (copy) NXR_CopyImage(display, image);
    app::ProgTbxMeas_DrawSheetOverlay(display);
    benchmark::ClobberMemory();
  }
  sheet = app::MeasurementSheetState{};
  app::GeneralPreferences_Set(solid);
  NXR_DestroyImageBuffer(display);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_SheetOverlayRedraw)->Args({1, 0})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

void BM_OpenCvCopyAndRectangles(benchmark::State& state) {
  const int previous = cv::getNumThreads();
  cv::setNumThreads(1);
  const std::vector<unsigned char> rgb = Frame();
  const cv::Mat frame(kH, kW, CV_8UC3, const_cast<unsigned char*>(rgb.data()));
  cv::Mat display(kH, kW, CV_8UC3);
  const bool copy = state.range(0) == 1;
  frame.copyTo(display);
  for (auto _ : state) {
    if (copy) frame.copyTo(display);
    for (int k = 0; k < kRois; ++k) {
      const std::array<int, 4> r = Roi(k);
      // Rows counted from the top, as the frame is stored.
      const cv::Scalar colour = k == 49 ? cv::Scalar(255, 0, 0) : cv::Scalar(0, 255, 255);
      cv::rectangle(display, {r[0], kH - 1 - r[1]}, {r[2], kH - 1 - r[3]}, colour, 1, cv::LINE_8);
    }
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(previous);
}
BENCHMARK(BM_OpenCvCopyAndRectangles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
