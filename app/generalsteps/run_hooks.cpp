// What the device kinds tell a run before it starts.
#include "generalsteps/run_hooks.h"

#include "generalsteps/jump.h"
#include "generalsteps/motion_step_run.h"
#include "runtime/step_errors.h"

namespace app {

void ProgTbxStep_ReadDeviceStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts) {
  if (step.kind == kStepJump) facts->jumpCountsIterations = JumpCountsIterations(step.settings.jump);
  if (step.kind == kStepMotionControl) ProgTbxStep_ReadMotionStepFacts(step.settings.motion, facts);
}

}  // namespace app
