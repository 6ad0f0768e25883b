/*
 * Keeps one table, indexed by step kind, with the executor, run hooks and facts adder of each
 * kind. Registration fills it, a run looks its steps up in it, and a kind out of range or without
 * an entry falls back to doing nothing.
 */
#include "runtime/dispatch.h"

#include <array>

#include "runtime/step_record.h"

namespace app {
namespace {

struct RunSide {
  ProgTbxStepExecutor execute;
  StepRunHooks run;
  ProgTbxStepFactsAdder facts = nullptr;
};

// The kinds count from 1, so the arrays have one extra entry and index 0 stays unused.
struct DispatchTable {
  std::array<RunSide, kStepKindCount + 1> kinds;
  // Stubs a test put in place; empty means the registered executor.
  std::array<ProgTbxStepExecutor, kStepKindCount + 1> overrides;
};

// Built at the first call, so registration does not depend on the order of static initialisation.
DispatchTable& T() {
  static DispatchTable table;
  return table;
}

bool InRange(int kind) { return kind >= 1 && kind <= kStepKindCount; }

}  // namespace

void ProgTbx_SetKindRunSide(int kind, ProgTbxStepExecutor execute, const StepRunHooks& run,
                            ProgTbxStepFactsAdder facts) {
  if (!InRange(kind)) return;
  T().kinds[static_cast<size_t>(kind)] = {std::move(execute), run, facts};
}

int ProgTbx_ExecuteStep(int kind, int index, int* jump) {
  if (!InRange(kind)) return 1;
  // A stub goes before the registered executor, which stays in its own array and can so be
  // restored.
  const ProgTbxStepExecutor& stub = T().overrides[static_cast<size_t>(kind)];
  if (stub) return stub(index, jump);
  const ProgTbxStepExecutor& execute = T().kinds[static_cast<size_t>(kind)].execute;
  return execute ? execute(index, jump) : 1;
}

const StepRunHooks& ProgTbx_KindRunHooks(int kind) {
  static const StepRunHooks kNone;
  return InRange(kind) ? T().kinds[static_cast<size_t>(kind)].run : kNone;
}

void ProgTbx_CallEveryKind(void (*StepRunHooks::*slot)()) {
  // Entry 0 is passed over too, as its hooks are empty.
  for (const RunSide& side : T().kinds)
    if (side.run.*slot) (side.run.*slot)();
}

void ProgTbx_AddKindStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts) {
  if (!InRange(step.kind)) return;
  if (const ProgTbxStepFactsAdder add = T().kinds[static_cast<size_t>(step.kind)].facts) add(step, facts);
}

void ProgTbx_SetExecutorForTest(int kind, ProgTbxStepExecutor executor) {
  if (InRange(kind)) T().overrides[static_cast<size_t>(kind)] = std::move(executor);
}

void ProgTbx_RestoreExecutorsForTest() {
  for (auto& e : T().overrides) e = nullptr;
}

}  // namespace app
