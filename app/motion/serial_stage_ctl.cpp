// Placeholder bodies: the host's wrappers of the generic serial stage
// plug-in, until they are built.
#include "motion/serial_stage_ctl.h"

namespace app {

int SerialStageCtlInitialize(plat::Window*) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int SerialStageCtlShutdown(plat::Window*) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int SerialStageCtlReadEncodersSingleAxis(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int SerialStageCtlSetEncoderSingleAxisPosition(plat::Window*, int, float) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int SerialStageCtlZeroOutEncoderSingleAxis(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int SerialStageCtlSetSingleAxisVelocity(plat::Window*, int, float) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int SerialStageCtlSetAccelerationDeceleration(plat::Window*) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int SerialStageCtlStartSingleAxisContinuousMotion(plat::Window*, int, int) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int SerialStageCtlSingleAxisStop(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int SerialStageCtlStopAllMotionImmediately(plat::Window*) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int SerialStageCtlAllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*, const float*) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0

}  // namespace app
