// Saving and loading a program of 2000 steps (about 300,000 lines, no
// pattern images), and refusing a hostile 64 MiB file of line ends. Goals:
// under one second each in Release; the refusal's peak resident memory a
// small multiple of the file's size (the reader once split such a file into
// 64 million strings first).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/msgbox.h"
#include "nxr/lifecycle.h"
#include "toolbox/program_file.h"
#include "toolbox/step_reset.h"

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

// The process's peak resident memory is reset here (Linux: "5" to
// clear_refs) and read back as VmHWM, in MiB.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_Save2000Steps(benchmark::State& state) {
  const std::string path = Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_WriteProgramFile(nullptr, path));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Save2000Steps)->Unit(benchmark::kMillisecond);

// Loads `path` over and over; the counters give its size and the peak
// resident memory the loads added.
void MeasureLoads(benchmark::State& state, const std::string& path) {
  ResetPeakMemory();
  const double before = PeakMemoryMiB();
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_LoadProgramFile(nullptr, path, 0));
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["peak_MiB_above_start"] = PeakMemoryMiB() - before;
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
