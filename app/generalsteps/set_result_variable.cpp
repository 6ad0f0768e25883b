// The Set Result Variable step as a run executes it: one of the 500 result
// variables becomes TRUE or FALSE; a number outside 1-500 from a file
// changes nothing.
#include "generalsteps/run_hooks.h"
#include "runtime/result_variables.h"
#include "runtime/step_record.h"

namespace app {

void ProgTbxStep_ExecuteSetResultVariable(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepResultVariableSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.resultVariable;
  ProgTbx_SetResultVariable(1, s.resultVariableNumber, s.resultVariableValue);
}

}  // namespace app
