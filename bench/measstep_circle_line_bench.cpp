// The thresholded circle (code 41) and the line finder (code 43) of the
// Measurement step, each run as a step runs it on a 2592 x 1944 program
// image, beside OpenCV doing the same work. The figure is our time divided
// by the peer's, both single-threaded.
//
// Code 41: a dark disc 1500 pixels across; the step thresholds its ROI,
// labels the objects, separates the largest one's perimeters and fits the
// least-squares circle through the longest. The peer runs cv::threshold,
// cv::connectedComponentsWithStats, cv::findContours on the largest
// component and an algebraic least-squares fit through the contour.
//
// Code 43: a straight edge across the whole frame, ROI = the whole image;
// the peer runs cv::Sobel on both axes, thresholds the magnitude and runs
// cv::HoughLines, once at the line finder's resolution (720 angles, three
// distance rows a pixel) and once at its usual one (180 angles, one row a
// pixel). Display result is off: the steps only measure.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

#include "common/session.h"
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

// Gray pixels of a dark disc of radius 750 at the centre, or of a dark
// part left of an edge slightly off the vertical.
std::vector<unsigned char> Picture(bool disc) {
  std::vector<unsigned char> gray(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double dx = x - kW / 2.0, dy = y - kH / 2.0;
      const bool dark = disc ? dx * dx + dy * dy <= 750.0 * 750.0 : x < 1200 + 0.05 * y;
      gray[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] = dark ? 30 : 220;
    }
  return gray;
}

// The program image and a Measurement step of code `code` reading the
// whole image as ROI #1.
void PrepareStep(const std::vector<unsigned char>& gray, int code) {
  NXR_Initialize();
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::GeneralPreferences_InitDefaults();
  int st = 0;
  std::vector<unsigned char> rgb(gray.size() * 3);
  for (size_t i = 0; i < gray.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = gray[i];
  ImageBuffer* program = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(program, rgb.data(), kW, kH);
  NXR_MeasurementCreateStructure(program);
  NXR_BlobAnalysisCreateStructure(program);
  app::ProgTbx_ReplaceProgramImage(program);
  ImageBuffer* main = NXR_CreateCompatibleImageBuffer(program, &st);
  app::App_ReplaceCurrentImage(main);

  app::ProgTbx_Program().stepCount = 1;
  app::ProgTbxStepRecord& step = app::ProgTbx_Program().steps[0];
  step.kind = app::kStepMeasurement;
  app::StepMeasSettings& m = step.settings.meas;
  m.measurementCode = code;
  m.numberDisplayResult = 0;
  m.regionLeft[0] = 0, m.regionBottom[0] = 0, m.regionRight[0] = kW - 1, m.regionTop[0] = kH - 1;
  m.measurementLimit1 = 0, m.measurementLimit2 = 100;
  m.edgeCoefficient0010 = 0.6f;
  m.saveLineNumber = 1;
}

void BM_ThresholdedCircleStep(benchmark::State& state) {
  PrepareStep(Picture(true), 41);
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbxMeas_ThresholdedCircleDiameter(0, 1));
}
BENCHMARK(BM_ThresholdedCircleStep)->Unit(benchmark::kMillisecond);

void BM_OpenCvThresholdedCircle(benchmark::State& state) {
  cv::setNumThreads(1);
  const std::vector<unsigned char> gray = Picture(true);
  const cv::Mat image(kH, kW, CV_8UC1, const_cast<unsigned char*>(gray.data()));
  // Its planes made before timing (labels == largest would allocate one in
  // every call).
  cv::Mat binary(kH, kW, CV_8UC1), labels(kH, kW, CV_32S), stats, centroids, object(kH, kW, CV_8UC1);
  for (auto _ : state) {
    cv::threshold(image, binary, 100, 255, cv::THRESH_BINARY_INV);
    const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8);
    int largest = 1;
    for (int i = 2; i < n; ++i)
      if (stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA)) largest = i;
    cv::compare(labels, largest, object, cv::CMP_EQ);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(object, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    // Algebraic (Kasa) least squares: x^2 + y^2 = a x + b y + c.
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Vec3d rhs(0, 0, 0);
    for (const cv::Point& p : contours.at(0)) {
      const cv::Vec3d row(p.x, p.y, 1);
      normal += row * row.t();
      rhs += row * static_cast<double>(p.x * p.x + p.y * p.y);
    }
    const cv::Vec3d abc = normal.solve(rhs, cv::DECOMP_CHOLESKY);
    benchmark::DoNotOptimize(std::sqrt(abc[2] + abc[0] * abc[0] / 4 + abc[1] * abc[1] / 4));
  }
}
BENCHMARK(BM_OpenCvThresholdedCircle)->Unit(benchmark::kMillisecond);

void BM_LineFinderStep(benchmark::State& state) {
  PrepareStep(Picture(false), 43);
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbxMeas_LineFinder(0, 1));
}
BENCHMARK(BM_LineFinderStep)->Unit(benchmark::kMillisecond);

// Sobel, magnitude, threshold and HoughLines with every plane made before
// timing (an in-place convertTo would change the matrix's type and make a
// fresh plane in every call).
void OpenCvSobelHoughLines(benchmark::State& state, double rho, double theta) {
  cv::setNumThreads(1);
  const std::vector<unsigned char> gray = Picture(false);
  const cv::Mat image(kH, kW, CV_8UC1, const_cast<unsigned char*>(gray.data()));
  cv::Mat gx(kH, kW, CV_32F), gy(kH, kW, CV_32F), magnitude(kH, kW, CV_32F), edges(kH, kW, CV_32F),
      edges8(kH, kW, CV_8U);
  std::vector<cv::Vec2f> lines;
  for (auto _ : state) {
    cv::Sobel(image, gx, CV_32F, 1, 0);
    cv::Sobel(image, gy, CV_32F, 0, 1);
    cv::magnitude(gx, gy, magnitude);
    double strongest = 0;
    cv::minMaxLoc(magnitude, nullptr, &strongest);
    cv::threshold(magnitude, edges, 0.6 * strongest, 255, cv::THRESH_BINARY);
    edges.convertTo(edges8, CV_8U);
    cv::HoughLines(edges8, lines, rho, theta, 100);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}

// The peer at the line finder's resolution: 720 angles, a third of a pixel.
void BM_OpenCvSobelHoughLinesSameResolution(benchmark::State& state) {
  OpenCvSobelHoughLines(state, 1.0 / 3.0, CV_PI / 720);
}
BENCHMARK(BM_OpenCvSobelHoughLinesSameResolution)->Unit(benchmark::kMillisecond);

// The peer at its usual resolution: a degree, a pixel.
void BM_OpenCvSobelHoughLines(benchmark::State& state) { OpenCvSobelHoughLines(state, 1, CV_PI / 180); }
BENCHMARK(BM_OpenCvSobelHoughLines)->Unit(benchmark::kMillisecond);

}  // namespace
