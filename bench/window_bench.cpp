// Resident memory of the windowing layer across dialog open/close cycles:
// a station opens and closes dialogs for days, so what one cycle leaves
// behind is the figure (reported in bytes per cycle, ideally 0).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

std::intptr_t CloseAtOnce(plat::Window* dlg, unsigned m, plat::WParam wp, plat::LParam) {
  if (m == plat::kWmInitDialog) {
    plat::PostMessage(dlg, plat::kWmCommand, plat::kIdOk, 0);
    return 1;
  }
  if (m == plat::kWmCommand && plat::LoWord(wp) == plat::kIdOk) plat::EndDialog(dlg, plat::kIdOk);
  return m == plat::kWmCommand;
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::InitWindowing();
  plat::DialogTemplate t;
  t.caption = "Cycle";
  t.cx = 200;
  t.cy = 100;
  t.items = {plat::GroupBox(-1, "Values", 4, 4, 190, 60), plat::LeftText(-1, "Count:", 10, 16, 40, 10),
             plat::EditBox(101, "0", 50, 14, 40, 12),     plat::UpDown(102, 90, 14, 10, 12),
             plat::CheckBox(103, "Auto", 10, 32, 60, 10), plat::ComboBox(104, 80, 32, 60, 60),
             plat::ListBox(105, 150, 14, 40, 40),         plat::TrackBar(106, 10, 48, 100, 14),
             plat::DefaultButton(plat::kIdOk, "OK", 40, 80, 50, 14),
             plat::PushButton(plat::kIdCancel, "Cancel", 100, 80, 50, 14)};
  plat::RegisterDialogTemplate("Cycle", t);
}

// Opens and closes a modal dialog (arg 0) or a modeless one (arg 1).
void BM_DialogOpenClose(benchmark::State& state) {
  SetUpOnce();
  const bool modal = state.range(0) == 0;
  auto cycle = [&] {
    if (modal) {
      plat::DialogBoxParam(nullptr, "Cycle", nullptr, CloseAtOnce, 0);
    } else {
      plat::DestroyWindow(plat::CreateDialogParam(nullptr, "Cycle", nullptr, CloseAtOnce, 0));
    }
  };
  // Warm-up: fonts, styles and caches that the first dialogs create.
  for (int i = 0; i < 200; ++i) cycle();
  plat::test::Pump();
  const long before = ResidentBytes();
  const std::size_t windowsBefore = plat::LiveWindowCount();
  std::int64_t cycles = 0;
  for (auto _ : state) {
    cycle();
    if (++cycles % 100 == 0) plat::test::Pump();
  }
  plat::test::Pump();
  const long after = ResidentBytes();
  state.counters["rss_before_kib"] = static_cast<double>(before) / 1024.0;
  state.counters["rss_after_kib"] = static_cast<double>(after) / 1024.0;
  state.counters["bytes_per_cycle"] = cycles ? static_cast<double>(after - before) / static_cast<double>(cycles) : 0.0;
  state.counters["live_window_change"] =
      static_cast<double>(plat::LiveWindowCount()) - static_cast<double>(windowsBefore);
}
BENCHMARK(BM_DialogOpenClose)->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
