// One mouse move of the Coordinate Toolbox over a 2592 x 1944 image: the
// coordinates and fields updated, the inset copied, marked and stretched,
// the display buffer composed (copy and marker) and blitted (a 1200 x 900
// portion shown full size), beside OpenCV doing the same image work (copy,
// two marker strokes, the inset cut and enlarged). The goal is a display
// frame, 16 ms. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "display/display.h"
#include "display/image_view.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "toolwindows/coordinate_toolbox.h"
#include "main_window_station.h"

namespace {

constexpr int kW = 2592, kH = 1944;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (app::CoordinateToolbox_MouseHook(w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

struct Station {
  plat::Window* main =
      bench::MakeMainWindowStation("CoordinateToolboxBenchMain", &Proc, bench::PatternFrame(kW, kH), kW, kH);
  Station() { app::CoordinateToolbox_Open(main); }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_MouseMove(benchmark::State& state) {
  Station& s = TheStation();
  int i = 0;
  for (auto _ : state) {
    const int d = i++ % 200;
    plat::SendMessage(s.main, plat::kWmMouseMove, 0, plat::PackPoint(400 + d, 300 + d));
  }
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMillisecond);

void BM_OpenCv(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat current(kH, kW, CV_8UC3), shown;
  cv::randu(current, 0, 255);
  cv::Mat inset;
  int i = 0;
  for (auto _ : state) {
    const int d = i++ % 200;
    const cv::Point p(400 + d, 300 + d);
    current.copyTo(shown);
    cv::drawMarker(shown, p, cv::Scalar(0, 0, 255), cv::MARKER_CROSS, 10, 1);
    cv::resize(current(cv::Rect(p.x - 18, p.y - 18, 36, 36)), inset, cv::Size(72, 72), 0, 0, cv::INTER_NEAREST);
    cv::drawMarker(inset, cv::Point(36, 36), cv::Scalar(0, 0, 255), cv::MARKER_CROSS, 10, 1);
    benchmark::DoNotOptimize(shown.data);
    benchmark::DoNotOptimize(inset.data);
  }
}
BENCHMARK(BM_OpenCv)->Unit(benchmark::kMillisecond);

}  // namespace
