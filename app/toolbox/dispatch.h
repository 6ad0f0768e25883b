// The table that sends each step to the executor of its kind. An executor
// takes the 0-based step index; the Jump step also gets the pending
// relative jump, and OCR and Display Message return the continue flag (0:
// the operator stopped the program in the step's runtime dialog).
#pragma once

#include <functional>

namespace app {

using ProgTbxStepExecutor = std::function<int(int index, int* jump)>;

// Runs step `index` of kind `kind`; the continue flag (1 for a kind
// without an executor, which does nothing).
int ProgTbx_ExecuteStep(int kind, int index, int* jump);

// Test seams: a stub in place of a kind's executor, and the real table back.
void ProgTbx_SetExecutorForTest(int kind, ProgTbxStepExecutor executor);
void ProgTbx_RestoreExecutorsForTest();

}  // namespace app
