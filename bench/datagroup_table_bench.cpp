// The table window of a 3000-value numerical group, sized 1600 x 1200, as a
// program adds values to it: the refresh that follows each value (scroll
// bar, buttons and reason tips brought in line, the rows, header and
// statistics painted), and the whole add of a value that calls it (the
// statistics of 3000 values included). Beside them OpenCV paints the same
// grid and texts into a 1600 x 1200 picture (cv::rectangle, cv::putText).
// The goal is a display frame, 16 ms, at 100 values a second. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/table_layout.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"

namespace {

constexpr int kValues = 3000;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

float gNext = 0;

int Add(app::DataGroupTable* table) {
  float axes[20] = {};
  gNext += 0.001f;
  return app::DataPack_AddValue(table, 0, 1.0f + gNext, 1.0f, 0.9f, 1.1f, 3, 1, "", app::kAddEvery, nullptr, axes, {},
                                0, -1, "", "Width at station 4", 0);
}

struct Station {
  app::DataGroupTable* table = nullptr;
  plat::Window* window = nullptr;
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "DataGroupBenchMain";
    cls.proc = &Proc;
    plat::RegisterClass(cls);
    plat::Window* main = plat::CreateWindowEx(0, "DataGroupBenchMain", "bench", plat::kWsOverlapped | plat::kWsVisible,
                                              0, 0, 1700, 1300, nullptr, 0, nullptr, nullptr);
    app::Session_SetMainWindow(main, nullptr);
    app::DataPack_InitializeDataGroups();
    table = app::DataPack_GetTable();
    app::DataPack_CreateDataGroup(table, kValues, "Width", app::kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr);
    {
      std::lock_guard guard(app::DataPack_TableLock());
      table->groups[0]->includeLabels = 1;
      table->groups[0]->includeNominals = 1;
    }
    for (int i = 0; i < kValues; ++i) Add(table);
    app::DataPack_OpenTableWindow(main, table, 0);
    window = app::DataPack_GetTableWindow(0);
    plat::SetWindowPos(window, nullptr, 0, 0, 1600, 1200, plat::kSwpNoMove | plat::kSwpNoZOrder);
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_RefreshTableWindow(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) {
    state.PauseTiming();
    // A value arrives while the window is closed to refreshes: only the
    // refresh is timed.
    {
      std::lock_guard guard(app::DataPack_TableLock());
      app::DataGroup& g = *s.table->groups[0];
      g.values[static_cast<std::size_t>(g.NewestSlot())] += 0.001f;
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(app::DataPack_RefreshTableWindow(s.table, 0));
  }
}
BENCHMARK(BM_RefreshTableWindow)->Unit(benchmark::kMillisecond);

void BM_AddValueWithOpenWindow(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) benchmark::DoNotOptimize(Add(s.table));
}
BENCHMARK(BM_AddValueWithOpenWindow)->Unit(benchmark::kMillisecond);

// The peer: the same grid, fills and texts drawn by OpenCV.
void BM_OpenCvTablePeer(benchmark::State& state) {
  Station& s = TheStation();
  std::vector<std::vector<std::string>> rows;
  app::TableLayout l;
  std::vector<std::string> statistics;
  {
    std::lock_guard guard(app::DataPack_TableLock());
    const app::DataGroup& g = *s.table->groups[0];
    l = app::DataPack_LayoutTable(g, 8, 16);
    rows.push_back(app::DataPack_TableHeader(l));
    for (int r = 0; r < app::kTableRows; ++r) rows.push_back(app::DataPack_TableRow(g, l, g.tableTopRow + r));
    statistics = app::DataPack_TableStatistics(g);
  }
  cv::Mat picture(1200, 1600, CV_8UC3, cv::Scalar(192, 192, 192));
  for (auto _ : state) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int top = l.gridTop + static_cast<int>(r) * l.rowHeight;
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const cv::Rect cell(l.left[c], top, l.left[c + 1] - l.left[c], l.rowHeight);
        cv::rectangle(picture, cell, r == 0 ? cv::Scalar(100, 0, 0) : cv::Scalar(255, 255, 255), cv::FILLED);
        cv::rectangle(picture, cell, cv::Scalar(192, 192, 192), 1);
        cv::putText(picture, rows[r][c], {cell.x + 4, cell.y + l.rowHeight - 6}, cv::FONT_HERSHEY_SIMPLEX, 0.45,
                    cv::Scalar(0, 0, 0), 1, cv::LINE_AA);
      }
    }
    int y = l.gridTop + 16;
    for (const std::string& line : statistics) {
      cv::putText(picture, line, {l.statisticsLeft + 4, y}, cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(0, 0, 0), 1,
                  cv::LINE_AA);
      y += 16;
    }
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_OpenCvTablePeer)->Unit(benchmark::kMillisecond);

}  // namespace
