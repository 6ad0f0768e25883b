// Placeholder bodies: the host's wrappers of the orbit stage plug-in, until
// they are built.
#include "motion/orbit_stage_ctl.h"

namespace app {

int OrbitStageCtlInitialize(plat::Window*) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int OrbitStageCtlShutdown(plat::Window*) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int OrbitStageCtlReadEncodersSingleAxis(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int OrbitStageCtlSetEncoderSingleAxisPosition(plat::Window*, int, float) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int OrbitStageCtlZeroOutEncoderSingleAxis(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, the position stays, answers 0
int OrbitStageCtlSetSingleAxisVelocity(plat::Window*, int, float) { return 0; }  // placeholder: no plug-in bound, does nothing, answers 0
int OrbitStageCtlStartSingleAxisContinuousMotion(plat::Window*, int, int) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int OrbitStageCtlSingleAxisStop(plat::Window*, int) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int OrbitStageCtlStopAllMotionImmediately(plat::Window*) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0
int OrbitStageCtlAllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*, const float*) { return 0; }  // placeholder: no plug-in bound, no axis moves, answers 0

}  // namespace app
