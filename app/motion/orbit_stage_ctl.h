// The host's wrappers of the orbit stage plug-in (controller type 1): each
// fills in what the plug-in needs from the stage model (hardware flag, port,
// records, the current linear unit) and answers 1 when the plug-in
// succeeded, else 0; the plug-in shows its own messages. Until they are
// built no plug-in is bound; each body in orbit_stage_ctl.cpp says what it
// does meanwhile.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

int OrbitStageCtlInitialize(plat::Window* owner);
int OrbitStageCtlShutdown(plat::Window* owner);
// Into the axis' live position.
int OrbitStageCtlReadEncodersSingleAxis(plat::Window* owner, int axis);
int OrbitStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int axis, float position);
int OrbitStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int axis);
int OrbitStageCtlSetSingleAxisVelocity(plat::Window* owner, int axis, float velocity);
int OrbitStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int axis, int direction);
int OrbitStageCtlSingleAxisStop(plat::Window* owner, int axis);
int OrbitStageCtlStopAllMotionImmediately(plat::Window* owner);
int OrbitStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                             const int32_t* correctionFlags, const float* velocities);

}  // namespace app
