// Saving and loading a program of 2000 steps (about 300,000 lines, no
// pattern images). Goal: under one second each in Release.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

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

void BM_Save2000Steps(benchmark::State& state) {
  const std::string path = Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_WriteProgramFile(nullptr, path));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Save2000Steps)->Unit(benchmark::kMillisecond);

void BM_Load2000Steps(benchmark::State& state) {
  const std::string path = Prepare();
  app::ProgTbx_WriteProgramFile(nullptr, path);
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbx_LoadProgramFile(nullptr, path, 0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Load2000Steps)->Unit(benchmark::kMillisecond);

}  // namespace
