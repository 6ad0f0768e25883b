// The tool shape's two hot paths on 2592 x 1944 frames of a dark tool on a
// light ground. Tracing: one mouse move of the main window with the Get
// Tool Shape window open and a segment started (snap to the edge, a snake
// of 5 iterations from the segment start to the cursor, the display buffer
// composed with the tracing overlay and blitted, 1200 x 900 shown full
// size); the goal is a display frame, 16 ms. The material band as a solid
// (the shape's extents mapped, the band's luminance range, its brighter
// half painted) beside OpenCV doing the band's work (luminance, minMaxLoc,
// inRange, setTo). One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "apf/point_list_drawing.h"
#include "calibration/calibration.h"
#include "display/display.h"
#include "display/image_view.h"
#include "frame/resources.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"
#include "main_window_station.h"
#include "tool_frame.h"

namespace {

constexpr int kW = 2592, kH = 1944;
constexpr int kEdgeX = 600;
constexpr float kMetresPerPixel = 1e-5f;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (app::QNPS_GetToolShapeMouseHandler(w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

struct Station {
  plat::Window* main =
      bench::MakeMainWindowStation("ToolShapeBenchMain", &Proc, bench::ToolFrame(kW, kH, kEdgeX), kW, kH);
  Station() {
    app::Units_InitAngleConstants();
    app::App_RegisterResources();
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_TracingMouseMove(benchmark::State& state) {
  Station& s = TheStation();
  app::QNPS_ClearToolsetRecord();
  app::QNPS_OpenGetToolShapeWindow(s.main);
  plat::SendMessage(s.main, plat::kWmLButtonDown, 0, plat::PackPoint(kEdgeX + 2, 100));
  int i = 0;
  for (auto _ : state) {
    const int d = i++ % 200;
    plat::SendMessage(s.main, plat::kWmMouseMove, 0, plat::PackPoint(kEdgeX + 3, 300 + d));
  }
  state.counters["snake_traced"] = app::QNPS_IsSnakeTraced();
  app::QNPS_CloseGetToolShapeWindow();
}
BENCHMARK(BM_TracingMouseMove)->Unit(benchmark::kMillisecond);

// A shape down the edge, drawn as the CAD overlay, and a 400-pixel band
// (4 mm, face-up from the shape's lowest point) painted as a solid.
void DefineShape() {
  std::vector<NXR_POINT_2Df> points;
  for (int y = 200; y <= 1800; y += 4) points.push_back({static_cast<float>(kEdgeX), static_cast<float>(y)});
  app::DXFOverlay_CreateDrawingFromPointList(static_cast<int>(points.size()), points.data());
  app::QNPS_SetToolShapeDefined(1);
  app::ToolsetRecord& t = app::QNPS_Toolset();
  t.materialOrientation = 0;
  t.centerMaterial = 0;
  t.materialThickness = 400 * kMetresPerPixel;
  t.zStep = 500 * kMetresPerPixel;
  app::QNPS_OutsideValues().showMaterial = 1;
  app::QNPS_OutsideValues().materialDrawingMode = 1;
}

void BM_MaterialSolid(benchmark::State& state) {
  TheStation();
  DefineShape();
  int st = 0;
  ImageBuffer* frame = NXR_CreateImageBuffer(kW, kH, &st);
  const std::vector<unsigned char> rgb = bench::ToolFrame(kW, kH, kEdgeX);
  for (auto _ : state) {
    state.PauseTiming();
    NXR_SetImageData(frame, rgb.data(), kW, kH);
    state.ResumeTiming();
    benchmark::DoNotOptimize(app::QNPS_DrawMaterial(frame));
  }
  NXR_DestroyImageBuffer(frame);
}
BENCHMARK(BM_MaterialSolid)->Unit(benchmark::kMillisecond);

void BM_OpenCvBand(benchmark::State& state) {
  cv::setNumThreads(1);
  const std::vector<unsigned char> rgb = bench::ToolFrame(kW, kH, kEdgeX);
  const cv::Mat source(kH, kW, CV_8UC3, const_cast<unsigned char*>(rgb.data()));
  cv::Mat frame = source.clone(), gray, mask;
  // The same 401 rows the band covers (rows counted from the top here).
  const cv::Rect band(0, kH - 1 - 1100, kW, 401);
  for (auto _ : state) {
    state.PauseTiming();
    source.copyTo(frame);
    state.ResumeTiming();
    cv::Mat roi = frame(band);
    cv::cvtColor(roi, gray, cv::COLOR_BGR2GRAY);
    double lo = 0, hi = 0;
    cv::minMaxLoc(gray, &lo, &hi);
    cv::inRange(gray, (lo + hi) / 2, 255, mask);
    roi.setTo(cv::Scalar(6, 117, 211), mask);
    benchmark::DoNotOptimize(roi.data);
  }
}
BENCHMARK(BM_OpenCvBand)->Unit(benchmark::kMillisecond);

}  // namespace
