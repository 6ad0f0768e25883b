// One pass of the live-video worker with averaging of 5 on a 2592 x 1944
// frame: the newest frame copied into the ring, the mean of the five ring
// images written into the current image, and the hub's refresh of it (copy
// into the display buffer and blit of a 1200 x 900 portion); beside OpenCV
// doing the same work with copyTo, the mean of five with cv::add and
// convertTo, and copyTo. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <vector>

#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/enhance.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/multiproc.h"
#include "platform/window.h"

namespace {

constexpr int kW = 2592, kH = 1944, kN = 5;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) { return plat::DefWindowProc(w, m, wp, lp); }

ImageBuffer* Filled(int seed) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + (i >> 11) + seed);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  return image;
}

struct Station {
  ImageBuffer* frame = nullptr;  // the device's newest frame
  std::vector<ImageBuffer*> ring;
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
    plat::WindowClass cls;
    cls.name = "LiveVideoBenchMain";
    cls.proc = &Proc;
    plat::RegisterClass(cls);
    plat::Window* main = plat::CreateWindowEx(0, "LiveVideoBenchMain", "bench", plat::kWsOverlapped | plat::kWsVisible, 0,
                                              0, 1400, 1100, nullptr, 0, nullptr, nullptr);
    app::Session_SetMainWindow(main, nullptr);
    app::Display_ReadScrollBarMetrics();
    frame = Filled(0);
    for (int i = 0; i < kN; ++i) ring.push_back(Filled(i * 31));
    app::App_ReplaceCurrentImage(Filled(1));
    app::Session_SetLiveVideoOn(true);
    app::Display_SetImageDisplayMode(0);
    app::Display_ForgetLayout();
    app::Display_LayoutImageViewIn(1200 + app::Display_GetVerticalScrollBarWidth() + 3, 900 + 20 + 3, 1, 1);
  }
};

void BM_WorkerPass(benchmark::State& state) {
  static Station station;
  int newest = 0;
  for (auto _ : state) {
    NXR_CopyImage(station.ring[newest], station.frame);
    std::vector<ImageBuffer*> list(kN);
    for (int j = 0; j < kN; ++j) list[j] = station.ring[(newest - j + kN) % kN];
    {
      auto lock = app::Display_LockCurrentImage();
      NXR_ImageAveraging(list.data(), kN, app::App_CurrentImage());
    }
    app::Display_RefreshImage();
    newest = (newest + 1) % kN;
  }
}
BENCHMARK(BM_WorkerPass)->Unit(benchmark::kMillisecond);

void BM_OpenCv(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat frame(kH, kW, CV_8UC3), current(kH, kW, CV_8UC3), buffer(kH, kW, CV_8UC3), sum(kH, kW, CV_16UC3);
  cv::randu(frame, 0, 255);
  std::vector<cv::Mat> ring(kN);
  for (cv::Mat& m : ring) {
    m.create(kH, kW, CV_8UC3);
    cv::randu(m, 0, 255);
  }
  int newest = 0;
  for (auto _ : state) {
    frame.copyTo(ring[newest]);
    ring[0].convertTo(sum, CV_16UC3);
    for (int j = 1; j < kN; ++j) cv::add(sum, ring[j], sum, cv::noArray(), CV_16UC3);
    sum.convertTo(current, CV_8UC3, 1.0 / kN);
    current.copyTo(buffer);
    benchmark::DoNotOptimize(buffer.data);
    newest = (newest + 1) % kN;
  }
}
BENCHMARK(BM_OpenCv)->Unit(benchmark::kMillisecond);

}  // namespace
