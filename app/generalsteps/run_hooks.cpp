// Placeholder bodies: the general and device steps' executors and run hooks, until they are built.
#include "generalsteps/run_hooks.h"

#include "generalsteps/jump.h"
#include "generalsteps/motion_step_run.h"
#include "toolbox/step_errors.h"

namespace app {

void ProgTbxStep_ReadDeviceStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts) {
  if (step.kind == kStepJump) facts->jumpCountsIterations = JumpCountsIterations(step.settings.jump);
  if (step.kind == kStepMotionControl) ProgTbxStep_ReadMotionStepFacts(step.settings.motion, facts);
}

void ProgTbxStep_ExecutePartReorientation(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteMinMaxTool(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ApplyPartReorientation(float*) {}  // placeholder: the targets stay as they are

}  // namespace app
