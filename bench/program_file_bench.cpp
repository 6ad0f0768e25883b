// Saving and loading a program of 2000 steps (about 630,000 lines, 20 MB,
// no pattern images), and refusing a hostile 64 MiB file of line ends.
// Each reports MB/s (bytes_per_second) and the peak resident memory it
// added. Goals: a load at or below 100 ms with a peak of at most twice the
// file's size, a save at or below 150 ms; the refusal's peak a small
// multiple of the file's size (the reader once split such a file into 64
// million strings first).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/msgbox.h"
#include "nxr/lifecycle.h"
#include "peak_memory.h"
#include "runtime/program_file.h"
#include "runtime/step_reset.h"

namespace {

std::string Prepare() {
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();
  app::App_SetSilentMode(1);
  app::ProgTbx_NewProgram();
  app::ProgTbxProgram& program = app::ProgTbx_Program();
  program.stepCount = app::kMaxSteps;
  for (int i = 0; i < app::kMaxSteps; ++i) program.steps[static_cast<std::size_t>(i)].kind = 3 + i % 2 * 9;
  return (std::filesystem::temp_directory_path() / ("qnprg_bench_" + std::to_string(::getpid()) + ".prg")).string();
}

void BM_Save2000Steps(benchmark::State& state) {
  const std::string path = Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_WriteProgramFile(nullptr, path));
  const auto bytes = std::filesystem::file_size(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["peak_MiB_above_start"] = bench::PeakExtraMiB([&] { app::ProgTbx_WriteProgramFile(nullptr, path); });
  std::filesystem::remove(path);
}
BENCHMARK(BM_Save2000Steps)->Unit(benchmark::kMillisecond);

// Loads `path` over and over; the counters give its size and the peak
// resident memory one load adds.
void MeasureLoads(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_LoadProgramFile(nullptr, path, 0));
  const auto bytes = std::filesystem::file_size(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["peak_MiB_above_start"] = bench::PeakExtraMiB([&] { app::ProgTbx_LoadProgramFile(nullptr, path, 0); });
  std::filesystem::remove(path);
}

void BM_Load2000Steps(benchmark::State& state) {
  const std::string path = Prepare();
  app::ProgTbx_WriteProgramFile(nullptr, path);
  MeasureLoads(state, path);
}
BENCHMARK(BM_Load2000Steps)->Unit(benchmark::kMillisecond);

// A valid header claiming 2000 steps, then 64 MiB of line ends.
void BM_Refuse64MiBOfLineEnds(benchmark::State& state) {
  const std::string path = Prepare();
  app::ProgTbx_NewProgram();
  const std::string empty = app::ProgTbx_ProgramFileText(nullptr);
  const std::string header = empty.substr(0, empty.find("\r\n0\r\n") + 2) + "2000\r\n";
  std::ofstream(path, std::ios::binary) << header << std::string(std::size_t{64} << 20, '\n');
  MeasureLoads(state, path);
}
BENCHMARK(BM_Refuse64MiBOfLineEnds)->Unit(benchmark::kMillisecond);

}  // namespace
