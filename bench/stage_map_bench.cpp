// The 2D XY stage map on a 50 x 50 grid (2500 points, 2 mm apart, a smooth
// error field of a few micrometres): the load (reading the file and
// solving both interpolators), and 100,000 corrections at random places on
// the grid (counter "us_per_correction", both X and Y). Beside it, in the
// same run, Debian's python3 times scipy.interpolate.griddata(method=
// "linear") on the same points and the same places, both components in one
// call, the triangulation included as griddata does it (best of 3,
// interpreter start excluded; scripts/stage_map_griddata.py). Counter
// "ours_per_griddata": our time per correction over griddata's per place;
// the goal is 4 or less. One thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "nxr/lifecycle.h"
#include "platform/process.h"
#include "settings/units.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(QN_SOURCE_DIR) / "scripts" / "stage_map_griddata.py";
constexpr int kSide = 50;
constexpr int kCorrections = 100000;
constexpr float kPitchMm = 2.0f;

struct Fixture {
  fs::path map = fs::current_path() / "stage_map_bench.2dxymap";
  fs::path places = fs::current_path() / "stage_map_bench_places.txt";
  std::vector<std::pair<float, float>> at;
  double griddataSeconds = 0;

  Fixture() {
    NXR_Initialize();
    app::App_SetSilentMode(1);
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    app::MotionControl_Config().axisCount = 2;
    std::ofstream file(map);
    file << "1\n17.06\n0.001\n1\n1\n0\n0\n" << kSide * kSide << "\n";
    char line[128];
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const double x = i * kPitchMm, y = j * kPitchMm;
        const double ex = 0.003 * std::sin(x / 17.0) + 0.002 * std::cos(y / 23.0);
        const double ey = 0.002 * std::sin((x + y) / 29.0) - 0.001 * std::cos(x / 11.0);
        std::snprintf(line, sizeof line, "%.4f %.4f %.6f %.6f\n", x, y, x + ex, y + ey);
        file << line;
      }
    file.close();
    std::mt19937 random(75);
    std::uniform_real_distribution<float> travel(0.0f, (kSide - 1) * kPitchMm);
    std::ofstream out(places);
    for (int k = 0; k < kCorrections; ++k) {
      at.emplace_back(travel(random), travel(random));
      out << at.back().first << ' ' << at.back().second << '\n';
    }
    out.close();
    const fs::path result = fs::current_path() / "stage_map_bench_griddata_seconds.txt";
    auto process = plat::Process::Start({"/usr/bin/python3", kScript.string(), map.string(), places.string(),
                                         result.string()});
    if (!process) return;
    auto status = process.value().Wait();
    if (status && status.value().exited && status.value().code == 0) std::ifstream(result) >> griddataSeconds;
  }
};

const Fixture& TheFixture() {
  static const Fixture fixture;
  return fixture;
}

void Free() {
  app::MotionControl_SetStageMap2DActive(0);
  app::MotionControl_FreeStageMap2D();
}

void BM_StageMapLoad2500(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    Free();
    app::MotionControl_LoadStageMap2D(nullptr, f.map.string());
    if (app::MotionControl_IsStageMap2DActive() != 1) state.SkipWithError("the map did not load");
  }
}
BENCHMARK(BM_StageMapLoad2500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StageMapCorrections(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (app::MotionControl_IsStageMap2DActive() != 1) app::MotionControl_LoadStageMap2D(nullptr, f.map.string());
  if (app::MotionControl_IsStageMap2DActive() != 1) {
    state.SkipWithError("the map did not load");
    return;
  }
  double best = 1e30, sum = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (const auto& [x, y] : f.at) {
      float dx = 0.0f, dy = 0.0f;
      app::MotionControl_GetStageMap2DCorrection(x, y, &dx, &dy);
      sum += dx + dy;
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  benchmark::DoNotOptimize(sum);
  const double perCorrection = best / kCorrections;
  state.counters["us_per_correction"] = perCorrection * 1e6;
  if (f.griddataSeconds > 0) {
    state.counters["griddata_us_per_place"] = f.griddataSeconds / kCorrections * 1e6;
    state.counters["ours_per_griddata"] = perCorrection / (f.griddataSeconds / kCorrections);
  }
}
BENCHMARK(BM_StageMapCorrections)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
