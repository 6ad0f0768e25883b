// One live-video refresh of the display hub (the frame copied into the
// display buffer, then blitted into the main window's back buffer) for a
// 2592 x 1944 frame, shown full size as a 1200 x 900 portion (mode 0) and
// halved (mode 1), beside OpenCV doing the same copies: copyTo plus a ROI
// copy, or copyTo plus cv::resize with nearest-neighbour sampling. One thread.
// The window blit is also measured alone, beside the peer's conversion into
// its window-sized surface, since the frame copy both make first dominates.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/display.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"

namespace {

constexpr int kW = 2592, kH = 1944;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) { return plat::DefWindowProc(w, m, wp, lp); }

struct Station {
  plat::Window* main = nullptr;
  ImageBuffer* frame = nullptr;
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "DisplayBenchMain";
    cls.proc = &Proc;
    plat::RegisterClass(cls);
    main = plat::CreateWindowEx(0, "DisplayBenchMain", "bench", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1400, 1100,
                                nullptr, 0, nullptr, nullptr);
    app::Session_SetMainWindow(main, nullptr);
    app::Display_ReadScrollBarMetrics();
    int st = 0;
    frame = NXR_CreateImageBuffer(kW, kH, &st);
    std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + (i >> 11));
    NXR_SetImageData(frame, rgb.data(), kW, kH);
    ImageBuffer* current = NXR_CreateImageBuffer(kW, kH, &st);
    NXR_SetImageData(current, rgb.data(), kW, kH);
    app::App_ReplaceCurrentImage(current);
    app::Session_SetLiveVideoOn(true);  // row 2: a plain copy, as every live frame
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void Layout(int mode) {
  TheStation();
  app::Display_SetImageDisplayMode(mode);
  app::Display_ForgetLayout();
  if (mode == 0) {
    // Room for a 1200 x 900 portion beside the scroll bars.
    app::Display_LayoutImageViewIn(1200 + app::Display_GetVerticalScrollBarWidth() + 3, 900 + 20 + 3, 1, 1);
  } else {
    app::Display_LayoutImageViewIn(1300, 1000, 1, 1);  // the whole halved frame, 1296 x 972
  }
}

void BM_HubRefresh(benchmark::State& state) {
  Layout(static_cast<int>(state.range(0)));
  app::ImageView v = app::Display_GetImageView();
  for (auto _ : state) app::Display_RefreshImage();
  state.SetLabel(std::to_string(v.dw) + "x" + std::to_string(v.dh));
}
BENCHMARK(BM_HubRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenCv(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat frame(kH, kW, CV_8UC3), buffer(kH, kW, CV_8UC3), half;
  cv::randu(frame, 0, 255);
  cv::Mat window(1100, 1400, CV_8UC4, cv::Scalar::all(0));
  for (auto _ : state) {
    frame.copyTo(buffer);
    if (state.range(0) == 0) {
      cv::cvtColor(buffer(cv::Rect(0, 0, 1200, 900)), window(cv::Rect(0, 0, 1200, 900)), cv::COLOR_BGR2BGRA);
    } else {
      cv::resize(buffer, half, cv::Size(kW / 2, kH / 2), 0, 0, cv::INTER_NEAREST);
      cv::cvtColor(half, window(cv::Rect(0, 0, kW / 2, kH / 2)), cv::COLOR_BGR2BGRA);
    }
    benchmark::DoNotOptimize(window.data);
  }
}
BENCHMARK(BM_OpenCv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The blit alone (the frame shown in the window, as the hub's second
// step), without the frame copy both sides make first.
void BM_WindowBlit(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) {
    if (state.range(0) == 0)
      NXR_DisplayImagePortion(s.main, s.frame, {0, 0}, {0, 0}, {1200, 900});
    else
      NXR_DisplayStretchedImagePortion(s.main, s.frame, {0, 0}, {kW / 2, kH / 2}, {0, 0}, {kW, kH});
  }
}
BENCHMARK(BM_WindowBlit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenCvBlit(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat frame(kH, kW, CV_8UC3), half;
  cv::randu(frame, 0, 255);
  cv::Mat window(1100, 1400, CV_8UC4, cv::Scalar::all(0));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      cv::cvtColor(frame(cv::Rect(0, 0, 1200, 900)), window(cv::Rect(0, 0, 1200, 900)), cv::COLOR_BGR2BGRA);
    } else {
      cv::resize(frame, half, cv::Size(kW / 2, kH / 2), 0, 0, cv::INTER_NEAREST);
      cv::cvtColor(half, window(cv::Rect(0, 0, kW / 2, kH / 2)), cv::COLOR_BGR2BGRA);
    }
    benchmark::DoNotOptimize(window.data);
  }
}
BENCHMARK(BM_OpenCvBlit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
