// Output conditions and the stop-motion input condition, as a running
// program signals and reads them. Until they are built no condition is
// configured; each body in output_conditions.cpp says what it does
// meanwhile.
#pragma once

namespace app {

int InputMonitoring_IsStopMotionActive();
void OutputConditions_UpdateProgramReady();
void OutputConditions_ClearCompletedAndResult();
void OutputConditions_ClearProgramReady();
void OutputConditions_UpdatePausedOutput();
void OutputConditions_SignalProgramRunning();
void OutputConditions_SignalProgramError();
void OutputConditions_ClearProgramError(int flag);
void OutputConditions_SignalProgramCompleted();
void OutputConditions_UpdateRunStateOutputs();

}  // namespace app
