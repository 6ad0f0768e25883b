// Placeholder bodies: output conditions, until they are built.
#include "io/output_conditions.h"

namespace app {

int InputMonitoring_IsStopMotionActive() { return 0; }  // placeholder: never active
void OutputConditions_UpdateProgramReady() {}  // placeholder: does nothing
void OutputConditions_ClearCompletedAndResult() {}  // placeholder: does nothing
void OutputConditions_ClearProgramReady() {}  // placeholder: does nothing
void OutputConditions_UpdatePausedOutput() {}  // placeholder: does nothing
void OutputConditions_SignalProgramRunning() {}  // placeholder: does nothing
void OutputConditions_SignalProgramError() {}  // placeholder: does nothing
void OutputConditions_ClearProgramError(int) {}  // placeholder: does nothing
void OutputConditions_SignalProgramCompleted() {}  // placeholder: does nothing
void OutputConditions_UpdateRunStateOutputs() {}  // placeholder: does nothing

}  // namespace app
