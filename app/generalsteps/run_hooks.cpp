// Placeholder bodies: the general and device steps' executors and run hooks, until they are built.
#include "generalsteps/run_hooks.h"

#include "generalsteps/jump.h"
#include "generalsteps/motion_step_run.h"
#include "toolbox/step_errors.h"

namespace app {

// placeholder: Datums steps ask nothing of a run (no datums file)
void ProgTbxStep_ReadDeviceStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts) {
  if (step.kind == kStepJump) facts->jumpCountsIterations = JumpCountsIterations(step.settings.jump);
  if (step.kind == kStepMotionControl) ProgTbxStep_ReadMotionStepFacts(step.settings.motion, facts);
}

void ProgTbxStep_ExecuteCoordinateSystem(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteDatums(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
int ProgTbxStep_IsScanRunning() { return 0; }  // placeholder: no scan runs
void ProgTbxStep_LoadDatumTables() {}  // placeholder: does nothing
void ProgTbxStep_FreeDatumTables() {}  // placeholder: does nothing
void ProgTbxStep_RequestScanAbort() {}  // placeholder: does nothing
void ProgTbxStep_ResetScanState() {}  // placeholder: does nothing
// placeholder: a Motion Control step's scan reports that its step cannot run
void ProgTbxStep_StartScan(int index) { ProgTbx_ReportStepNotExecutable(index); }
// placeholder: a Motion Control step's LASER auto-focus reports that its step cannot run
void ProgTbxStep_LaserAutoFocus(int index) { ProgTbx_ReportStepNotExecutable(index); }

}  // namespace app
