// One value added to a full numerical group of 10,000, 80,000 and 1,000,000
// values (the ring drops its oldest at each add), no window open: the
// statistics follow each value (sums, sliding minimum and maximum, verdict
// counts), so the add should cost the same at every size. Beside it the
// median read after an add, which goes over the values once, as a window or
// report showing it does. There is no peer to compare with; the figure is
// the flatness of the add across the sizes. One thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>

#include "datagroups/data_pack.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"

namespace {

std::uint32_t gSeed = 12345;

// Values that wander like a measured width: the extremes leave the ring now
// and then, as they do at a station.
float NextValue() {
  gSeed = gSeed * 1664525u + 1013904223u;
  return 10.0f + static_cast<float>(gSeed >> 8) * (1.0f / 16777216.0f);
}

int Add(app::DataGroupTable* table, int index) {
  float axes[20] = {};
  const float v = NextValue();
  return app::DataPack_AddValue(table, index, v, 10.5f, 10.1f, 10.9f, 3, v > 10.1f && v < 10.9f ? 1 : 0, "",
                                app::kAddEvery, nullptr, axes, {}, 0, -1, "", "Width", 0);
}

// The group of `size` values, made and filled once per size.
int FullGroup(int size) {
  static const bool ready = [] {
    plat::InitWindowing();
    NXR_Initialize();
    app::DataPack_InitializeDataGroups();
    return true;
  }();
  (void)ready;
  app::DataGroupTable* table = app::DataPack_GetTable();
  {
    std::lock_guard guard(app::DataPack_TableLock());
    for (int i = 0; i < table->count(); ++i)
      if (table->groups[static_cast<std::size_t>(i)]->maximumValues == size) return i;
  }
  int index = -1;
  app::DataPack_CreateDataGroup(table, size, "Width", app::kKindNumerical, 1, 1, 1, 0, 3, 1, &index);
  for (int i = 0; i < size; ++i) Add(table, index);
  return index;
}

void BM_AddToFullGroup(benchmark::State& state) {
  const int index = FullGroup(static_cast<int>(state.range(0)));
  app::DataGroupTable* table = app::DataPack_GetTable();
  for (auto _ : state) benchmark::DoNotOptimize(Add(table, index));
}
BENCHMARK(BM_AddToFullGroup)->Arg(10000)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_MedianAfterAnAdd(benchmark::State& state) {
  const int index = FullGroup(static_cast<int>(state.range(0)));
  app::DataGroupTable* table = app::DataPack_GetTable();
  const app::DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
  for (auto _ : state) {
    state.PauseTiming();
    Add(table, index);
    state.ResumeTiming();
    benchmark::DoNotOptimize(app::DataPack_Median(g));
  }
}
BENCHMARK(BM_MedianAfterAnAdd)->Arg(10000)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
