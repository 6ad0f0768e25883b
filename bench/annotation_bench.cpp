// One preview step of an annotation tool on a 2592 x 1944 image: the image
// restored from the backup, the rubber band drawn, the display refreshed
// (a 1200 x 900 portion shown full size), for the rectangle and the label
// tools, beside OpenCV doing the same restore and drawing (copyTo, then
// cv::rectangle, or a line, a filled box and cv::putText). The goal is a
// display frame, 16 ms. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "display/display.h"
#include "display/image_view.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "toolwindows/annotation_toolbox.h"
#include "main_window_station.h"

namespace {

constexpr int kW = 2592, kH = 1944;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

struct Station {
  plat::Window* main = bench::MakeMainWindowStation("AnnotationBenchMain", &Proc, bench::PatternFrame(kW, kH), kW, kH);
  Station() {
    app::AnnotationToolbox_InitPreferences();
    app::AnnotationToolbox_SetLabelText("Length = 12.3456 (mm) - PASS");
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

// Arg: the tool kind (7 rectangle, 1 label). The first point is fixed; the
// mouse moves over a 200-pixel square.
void BM_PreviewStep(benchmark::State& state) {
  Station& s = TheStation();
  const int kind = static_cast<int>(state.range(0));
  app::AnnotationToolbox_BeginTool(s.main, kind);
  app::AnnotationToolbox_SetCurrentPoint({300, 300});
  app::AnnotationToolbox_SetClickCount(1);
  int i = 0;
  for (auto _ : state) {
    const float d = static_cast<float>(i++ % 200);
    app::AnnotationToolbox_SetCurrentPoint({800 + d, 600 + d});
    app::AnnotationToolbox_Preview(s.main);
  }
  app::AnnotationToolbox_CancelTool(s.main);
}
BENCHMARK(BM_PreviewStep)->Arg(7)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenCv(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat backup(kH, kW, CV_8UC3), current(kH, kW, CV_8UC3);
  cv::randu(backup, 0, 255);
  cv::Mat window(1100, 1400, CV_8UC4, cv::Scalar::all(0));
  int i = 0;
  for (auto _ : state) {
    const int d = i++ % 200;
    backup.copyTo(current);
    const cv::Point p0(300, kH - 300), p1(800 + d, kH - 600 - d);
    if (state.range(0) == 7) {
      cv::rectangle(current, p0, p1, cv::Scalar(0, 0, 255), 1);
    } else {
      cv::line(current, p0, p1, cv::Scalar(0, 0, 255), 1);
      cv::rectangle(current, p1 - cv::Point(110, 20), p1 + cv::Point(110, 8), cv::Scalar(255, 255, 255), cv::FILLED);
      cv::putText(current, "Length = 12.3456 (mm) - PASS", p1 - cv::Point(100, 0), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                  cv::Scalar(0, 0, 255));
    }
    cv::cvtColor(current(cv::Rect(0, 0, 1200, 900)), window(cv::Rect(0, 0, 1200, 900)), cv::COLOR_BGR2BGRA);
    benchmark::DoNotOptimize(window.data);
  }
}
BENCHMARK(BM_OpenCv)->Arg(7)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
