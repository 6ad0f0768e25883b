// The cable cross-section tools on a 2592 x 1944 program image: a dark ring
// 1600 pixels across (inner radius 650) whose inner edge has seven notches
// where the strands press.
//
// Code 11 (seven thicknesses) as a step runs it, display off: threshold
// ROI #1, label, separate the ring's perimeters (about 4100 inner and 5000
// outer pixels here), find every inner-perimeter pixel's nearest
// outer-perimeter pixel, then one place per strand. The peer runs
// cv::threshold, cv::findContours (two levels) and cv::distanceTransform
// with pixel labels against the outer contour, then reads each inner
// contour pixel's distance and nearest outer pixel. One thread each.
//
// One redraw of the Cable X-Section page's preview with code 11 selected:
// the main image copied into the preview's copy, the blob analysis of the
// ROI round the ring and every object painted into the display copy. The
// aim is under 50 ms.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

#include "common/session.h"
#include "measstep/cable_page.h"
#include "measstep/sheet.h"
#include "measstep/tools.h"
#include "nxr/blob.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/measurement.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace {

constexpr int kW = 2592, kH = 1944;
constexpr double kCx = kW / 2.0, kCy = kH / 2.0, kInner = 650, kOuter = 800, kNotch = 40;

std::vector<unsigned char> Ring() {
  std::vector<unsigned char> gray(static_cast<size_t>(kW) * kH, 220);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double r = std::hypot(x - kCx, y - kCy);
      bool dark = r >= kInner && r <= kOuter;
      for (int k = 0; k < 7 && dark; ++k) {
        const double a = 2 * M_PI * k / 7;
        dark = std::hypot(x - kCx - kInner * std::cos(a), y - kCy - kInner * std::sin(a)) > kNotch;
      }
      if (dark) gray[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = 30;
    }
  return gray;
}

ImageBuffer* ImageOf(const std::vector<unsigned char>& gray) {
  int st = 0;
  std::vector<unsigned char> rgb(gray.size() * 3);
  for (size_t i = 0; i < gray.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = gray[i];
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  return image;
}

void SetUpLibrary() {
  NXR_Initialize();
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::GeneralPreferences_InitDefaults();
}

void SetCableFields(app::StepMeasSettings& m) {
  m.measurementCode = 11;
  m.numberDisplayResult = 0;
  m.regionLeft[0] = 400, m.regionBottom[0] = 100, m.regionRight[0] = kW - 400, m.regionTop[0] = kH - 100;
  m.cableLowerThreshold = 0, m.cableUpperThreshold = 100, m.numberOuterStrands = 7;
  m.minimumValue = 0, m.maximumValue = 1e6f;
}

void BM_CableThicknessesStep(benchmark::State& state) {
  SetUpLibrary();
  int st = 0;
  ImageBuffer* program = ImageOf(Ring());
  NXR_MeasurementCreateStructure(program);
  NXR_BlobAnalysisCreateStructure(program);
  app::ProgTbx_ReplaceProgramImage(program);
  app::App_ReplaceCurrentImage(NXR_CreateCompatibleImageBuffer(program, &st));
  app::ProgTbx_Program().stepCount = 1;
  app::ProgTbxStepRecord& step = app::ProgTbx_Program().steps[0];
  step.kind = app::kStepMeasurement;
  SetCableFields(step.settings.meas);
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbxMeas_CableInsulatorThicknesses(0, 1));
}
BENCHMARK(BM_CableThicknessesStep)->Unit(benchmark::kMillisecond);

void BM_OpenCvContoursDistanceTransform(benchmark::State& state) {
  cv::setNumThreads(1);
  const std::vector<unsigned char> gray = Ring();
  const cv::Mat image(kH, kW, CV_8UC1, const_cast<unsigned char*>(gray.data()));
  const cv::Rect roi(400, 100, kW - 800, kH - 200);
  // Every plane made before timing, so that the figure is the work and not
  // the allocator.
  cv::Mat binary(roi.size(), CV_8UC1), outerMask(roi.size(), CV_8UC1), distance(roi.size(), CV_32F),
      labels(roi.size(), CV_32S);
  for (auto _ : state) {
    cv::threshold(image(roi), binary, 100, 255, cv::THRESH_BINARY_INV);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(binary, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    size_t outer = 0;
    for (size_t i = 1; i < contours.size(); ++i)
      if (contours[i].size() > contours[outer].size()) outer = i;
    const int hole = hierarchy[outer][2];
    if (hole < 0) continue;
    outerMask.setTo(cv::Scalar(255));
    for (const cv::Point& p : contours[outer]) outerMask.at<unsigned char>(p) = 0;
    cv::distanceTransform(outerMask, distance, labels, cv::DIST_L2, cv::DIST_MASK_PRECISE, cv::DIST_LABEL_PIXEL);
    float thinnest = 1e30f;
    int label = 0;
    for (const cv::Point& p : contours[static_cast<size_t>(hole)]) {
      const float d = distance.at<float>(p);
      if (d < thinnest) thinnest = d, label = labels.at<int>(p);
    }
    benchmark::DoNotOptimize(thinnest);
    benchmark::DoNotOptimize(label);
  }
}
BENCHMARK(BM_OpenCvContoursDistanceTransform)->Unit(benchmark::kMillisecond);

void BM_CablePreviewRedraw(benchmark::State& state) {
  SetUpLibrary();
  int st = 0;
  ImageBuffer* image = ImageOf(Ring());
  app::App_ReplaceCurrentImage(image);
  ImageBuffer* display = NXR_CreateCompatibleImageBuffer(image, &st);
  app::ProgTbx_Program().currentStep = 1;
  app::StepMeasSettings& m = app::ProgTbxMeas_SheetRecord().settings.meas;
  SetCableFields(m);
  app::MeasurementSheetState& sheet = app::ProgTbxMeas_Sheet();
  sheet.open = 1;
  sheet.code = 11;
  sheet.roiCount = 1;
  sheet.currentRoi = 1;
  app::ProgTbxMeas_SheetCable() = app::CableSettings{100, 0, 7};
  for (auto _ : state) {
    NXR_CopyImage(display, image);
    app::ProgTbxMeas_DrawCablePreview(nullptr, display);
    benchmark::ClobberMemory();
  }
  app::ProgTbxMeas_DestroyCablePreviewImage(nullptr);
  sheet = app::MeasurementSheetState{};
  NXR_DestroyImageBuffer(display);
}
BENCHMARK(BM_CablePreviewRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
