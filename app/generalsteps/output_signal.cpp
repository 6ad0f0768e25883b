// The Output Digital Signal step as a run executes it: one output channel
// driven at a fixed level, or at the level a condition over result
// variables gives, through the signal output every output trigger uses.
#include <algorithm>

#include "generalsteps/run_hooks.h"
#include "runtime/result_variables.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum Action { kDriveLow = 1, kDriveHigh = 2 };

// AND or OR over the first `count` listed variables (TRUE is 1). Every one
// is read, also once the outcome is decided.
bool Condition(const StepOutputSettings& s) {
  const int count = std::clamp(s.numberResultVariableConditions, 0, static_cast<int>(s.conditionResultVariableNumber.size()));
  bool all = true, any = false;
  for (int k = 0; k < count; ++k) {
    const bool isTrue = ProgTbx_GetResultVariable(s.conditionResultVariableNumber[static_cast<size_t>(k)]) == 1;
    all = all && isTrue;
    any = any || isTrue;
  }
  return s.conditionsCombinedOr == 1 ? any : all;
}

}  // namespace

void ProgTbxStep_ExecuteOutputDigitalSignal(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  // The record keeps the direct level (1 High) in outputAction and the
  // polarity (1 "Output Low on TRUE") in outputLowTrueAndHighFalse.
  const StepOutputSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.output;
  int action = s.outputAction == 1 ? kDriveHigh : kDriveLow;
  if (s.outputModeSelector == 1) {
    const bool highOnTrue = s.outputLowTrueAndHighFalse == 0;
    action = Condition(s) == highOnTrue ? kDriveHigh : kDriveLow;
  }
  ProgTbx_SetDigitalOutputForAction(action, s.outputChannel, s.outputDurationMs);
}

}  // namespace app
