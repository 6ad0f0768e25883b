// Inserting and deleting step 1 of a 1999-step program, beside a plain
// memmove of the same records. Goal: the edits take at most 1.5 times the
// memmove: one straight pass over the records, allocating only for what a
// record owns (here each record's one-row point series is reused).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/msgbox.h"
#include "nxr/lifecycle.h"
#include "runtime/editing.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {

constexpr int kSteps = 1999;

void Prepare() {
  if (!NXR_IsLibraryInitialized()) NXR_Initialize();
  app::App_SetSilentMode(1);
  app::ProgTbx_NewProgram();
  app::ProgTbxProgram& program = app::ProgTbx_Program();
  program.stepCount = kSteps;
  for (int i = 0; i < app::kMaxSteps; ++i) program.steps[static_cast<std::size_t>(i)].kind = 1 + i % 48;
  program.currentStep = 1;
}

void BM_InsertAtStep1(benchmark::State& state) {
  Prepare();
  app::ProgTbxProgram& program = app::ProgTbx_Program();
  for (auto _ : state) {
    program.stepCount = kSteps;
    program.currentStep = 1;
    benchmark::DoNotOptimize(app::ProgTbx_InsertStep(nullptr));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSteps *
                          static_cast<std::int64_t>(sizeof(app::ProgTbxStepRecord)));
}
BENCHMARK(BM_InsertAtStep1)->Unit(benchmark::kMillisecond);

void BM_DeleteAtStep1(benchmark::State& state) {
  Prepare();
  app::ProgTbxProgram& program = app::ProgTbx_Program();
  for (auto _ : state) {
    program.stepCount = kSteps + 1;
    program.currentStep = 1;
    app::ProgTbx_DeleteStep(nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSteps *
                          static_cast<std::int64_t>(sizeof(app::ProgTbxStepRecord)));
}
BENCHMARK(BM_DeleteAtStep1)->Unit(benchmark::kMillisecond);

// The floor: the same bytes moved by one record in one call.
void BM_MemmoveOfTheSameRecords(benchmark::State& state) {
  const std::size_t record = sizeof(app::ProgTbxStepRecord);
  std::vector<unsigned char> bytes(record * (kSteps + 1), 1);
  for (auto _ : state) {
    std::memmove(bytes.data() + record, bytes.data(), record * kSteps);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSteps * static_cast<std::int64_t>(record));
}
BENCHMARK(BM_MemmoveOfTheSameRecords)->Unit(benchmark::kMillisecond);

}  // namespace
