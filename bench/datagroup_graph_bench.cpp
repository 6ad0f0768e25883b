// The graphs of a 10000-value numerical group, as a running program redraws
// them after every value: the numerical graph with its limits and nominal
// (four curves of 10000 points) and the pass/fail bar chart, each drawn
// whole at its window's size. Beside them OpenCV draws the same four
// polylines into a picture of the same size (cv::polylines). The goal is
// a display frame, 16 ms, for each. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "nxr/lifecycle.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

constexpr int kValues = 10000;

struct Station {
  app::DataGroupTable* table = nullptr;
  plat::Dc* dc = nullptr;
  plat::Bitmap* bitmap = nullptr;
  app::GraphSize size;
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    app::DataPack_InitializeDataGroups();
    table = app::DataPack_GetTable();
    app::DataPack_CreateDataGroup(table, kValues, "Width", app::kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr);
    for (int i = 0; i < kValues; ++i) {
      float axes[20] = {};
      const float v = 1.0f + 0.05f * std::sin(0.01f * static_cast<float>(i));
      app::DataPack_AddValue(table, 0, v, 1.0f, 0.97f, 1.03f, 3, std::fabs(v - 1.0f) < 0.03f, "", app::kAddEvery,
                             nullptr, axes, {}, 0, -1, "", "", 0);
    }
    size = app::DataPack_NumericalGraphSize();
    dc = plat::CreateCompatibleDc(nullptr);
    plat::BitmapInfoHeader header;
    header.width = size.width;
    header.height = size.height;
    void* bits = nullptr;
    bitmap = plat::CreateDibSection(dc, header, &bits);
    plat::SelectObject(dc, bitmap);
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_DrawNumericalGraph(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) benchmark::DoNotOptimize(app::DataPack_DrawNumericalGraph(s.dc, s.table, 0, 0));
}
BENCHMARK(BM_DrawNumericalGraph)->Unit(benchmark::kMillisecond);

void BM_DrawPassFailGraph(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) benchmark::DoNotOptimize(app::DataPack_DrawPassFailGraph(s.dc, s.table, 0, 0));
}
BENCHMARK(BM_DrawPassFailGraph)->Unit(benchmark::kMillisecond);

// The peer: the four curves as OpenCV polylines on a picture of the
// numerical graph's size.
void BM_OpenCvCurvesPeer(benchmark::State& state) {
  Station& s = TheStation();
  std::vector<std::vector<cv::Point>> curves(4);
  {
    std::lock_guard guard(app::DataPack_TableLock());
    const app::DataGroup& g = *s.table->groups[0];
    const float* ys[4] = {g.values.data(), g.lowerLimits.data(), g.upperLimits.data(), g.nominals.data()};
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < g.count; ++i)
        curves[static_cast<std::size_t>(c)].emplace_back(
            40 + i * (s.size.width - 60) / kValues,
            static_cast<int>(s.size.height - 40 - (ys[c][i] - 0.9f) * (s.size.height - 80) / 0.2f));
  }
  cv::Mat picture(s.size.height, s.size.width, CV_8UC3);
  for (auto _ : state) {
    picture.setTo(cv::Scalar(100, 0, 0));
    cv::polylines(picture, curves, false, cv::Scalar(255, 255, 255), 1, cv::LINE_8);
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_OpenCvCurvesPeer)->Unit(benchmark::kMillisecond);

}  // namespace
