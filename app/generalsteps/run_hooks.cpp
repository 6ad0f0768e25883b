// Placeholder bodies: the general and device steps' executors and run hooks, until they are built.
#include "generalsteps/run_hooks.h"

#include "toolbox/step_errors.h"

namespace app {

// placeholder: these steps ask nothing of a run (no operation, no auto-focus axis, no counters, no datums file)
void ProgTbxStep_ReadDeviceStepFacts(const ProgTbxStepRecord&, ProgTbxStepFacts*) {}

void ProgTbxStep_ExecuteWait(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteMotionControl(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteSetResultVariable(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteTimer(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteProgram(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteToolboxRecall(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteCoordinateSystem(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecutePause(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteDatums(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecutePartReorientation(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteMinMaxTool(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteMeasurementToolbox(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteUnits(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
void ProgTbxStep_ExecuteJump(int index, int*) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run, no jump
int ProgTbxStep_ExecuteDisplayMessage(int index) {  // placeholder: reports that it cannot run, and continues
  ProgTbx_ReportStepNotExecutable(index);
  return 1;
}
int ProgTbxStep_CreateJumpCounters() { return 0; }  // placeholder: succeeds, nothing to create
int ProgTbxStep_CreatePointIndexVector() { return 0; }  // placeholder: succeeds, nothing to create
int ProgTbxStep_IsWaitForUserDialogOpen() { return 0; }  // placeholder: never open
int ProgTbxStep_IsDisplayMessageDialogOpen() { return 0; }  // placeholder: never open
int ProgTbxStep_IsScanRunning() { return 0; }  // placeholder: no scan runs
void ProgTbxStep_DestroyJumpCounters() {}  // placeholder: does nothing
void ProgTbxStep_LoadDatumTables() {}  // placeholder: does nothing
void ProgTbxStep_FreeDatumTables() {}  // placeholder: does nothing
void ProgTbxStep_ReadTimerFrequency() {}  // placeholder: does nothing
void ProgTbxStep_ResetTimerRunningFlag() {}  // placeholder: does nothing
void ProgTbxStep_DestroyPointIndexVector() {}  // placeholder: does nothing
void ProgTbxStep_ResetMeasurementToolboxFlag() {}  // placeholder: does nothing
void ProgTbxStep_EndMeasurementToolbox() {}  // placeholder: does nothing
void ProgTbxStep_CloseWaitForUserDialog() {}  // placeholder: does nothing
void ProgTbxStep_CloseDisplayMessageDialog() {}  // placeholder: does nothing
void ProgTbxStep_RequestScanAbort() {}  // placeholder: does nothing
void ProgTbxStep_ResetScanState() {}  // placeholder: does nothing
int ProgTbxStep_GetCurrentPointNumber() { return 0; }  // placeholder: no step has a series of points

}  // namespace app
