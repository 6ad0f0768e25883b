// The run side of the step kinds: the table that sends each step to the
// executor of its kind, the kinds' run hooks and what their settings ask of
// a run. The kinds fill it at start-up (step_module.h). An executor takes
// the 0-based step index; the Jump step also gets the pending relative
// jump, and OCR and Display Message return the continue flag (0: the
// operator stopped the program in the step's runtime dialog).
//
// Threads: filled at start-up and by tests while no program runs; read by
// the run thread and the GUI thread.
#pragma once

#include <functional>
#include <string>

namespace app {

struct ProgTbxStepRecord;
struct ProgTbxStepFacts;

using ProgTbxStepExecutor = std::function<int(int index, int* jump)>;
// What a kind's own settings ask of a run, added to `facts`.
using ProgTbxStepFactsAdder = void (*)(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts);

// The hooks a run calls around the steps. The run thread calls each slot
// at its place in the run, in a fixed order of kinds; an empty slot does
// nothing.
struct StepRunHooks {
  // With the program image (only when the steps need it): 0 or a library
  // status; and its end, with the program image.
  int (*createWithProgramImage)() = nullptr;
  void (*destroyWithProgramImage)() = nullptr;
  // Before the first step, only when the steps need it: 0, or the run
  // does not start (the kind has said why).
  int (*prepare)() = nullptr;
  // First of all, for every run: 0 when the kind's steps can run as they
  // are set, else the run does not start (the kind has reported why as a
  // step error) and nothing of it has been done.
  int (*check)() = nullptr;
  // Counters and states set back at the start of every run.
  void (*reset)() = nullptr;
  // What the steps load at the start of a run, and what the end gives back.
  void (*load)() = nullptr;
  void (*finish)() = nullptr;
  // The program paused (pausedHere: at a step of this kind) or stopped:
  // the kind closes what it had open for the operator.
  void (*pause)(int pausedHere) = nullptr;
  void (*stop)() = nullptr;
  // A pause was given up with the run.
  void (*forgetPause)() = nullptr;
};

// On the run thread, while its start prepares the run (a kind's check or
// prepare): the run does not start, for the reason `text`. The reason's
// box shows once the run's end has been completed and reported, so that
// nobody (a peer waiting for the end) waits for the station's OK.
void ProgTbx_RefuseStart(const char* text);
// Whether this thread is the run thread in a kind's check, or a prepare
// whose failure keeps the run from starting.
bool ProgTbx_IsStarting();
// A step error met there: its box shows once the hook has let the run
// start, or, when it refused, after the end as the refusal's does (before it).
void ProgTbx_DeferStartErrorBox(const std::string& text);

// The run side of kind `kind` (1-48; others are ignored).
void ProgTbx_SetKindRunSide(int kind, ProgTbxStepExecutor execute, const StepRunHooks& run,
                            ProgTbxStepFactsAdder facts);

// Runs step `index` of kind `kind`; the continue flag (1 for a kind
// without an executor, which does nothing).
int ProgTbx_ExecuteStep(int kind, int index, int* jump);
// A kind's run hooks; all empty outside 1-48 and for a kind not registered.
const StepRunHooks& ProgTbx_KindRunHooks(int kind);
// Every registered kind's `slot`, in the order of the kinds.
void ProgTbx_CallEveryKind(void (*StepRunHooks::*slot)());
// The step's kind adds what its settings ask of a run.
void ProgTbx_AddKindStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts);

// Test seams: a stub in place of a kind's executor, and the registered ones back.
void ProgTbx_SetExecutorForTest(int kind, ProgTbxStepExecutor executor);
void ProgTbx_RestoreExecutorsForTest();

}  // namespace app
