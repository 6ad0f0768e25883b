// The host's wrappers of the generic serial stage plug-in (controller type
// 3): each fills in what the plug-in needs from the stage model (hardware
// flag, port, records, accelerations, the current linear unit, the
// encoder-board reader) and answers 1 when the plug-in succeeded, else 0;
// the plug-in shows its own messages. Until they are built no plug-in is
// bound; each body in serial_stage_ctl.cpp says what it does meanwhile.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

int SerialStageCtlInitialize(plat::Window* owner);
int SerialStageCtlShutdown(plat::Window* owner);
// Into the axis' live position.
int SerialStageCtlReadEncodersSingleAxis(plat::Window* owner, int axis);
int SerialStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int axis, float position);
int SerialStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int axis);
int SerialStageCtlSetSingleAxisVelocity(plat::Window* owner, int axis, float velocity);
// The active accelerations and decelerations of the configured axes.
int SerialStageCtlSetAccelerationDeceleration(plat::Window* owner);
int SerialStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int axis, int direction);
int SerialStageCtlSingleAxisStop(plat::Window* owner, int axis);
int SerialStageCtlStopAllMotionImmediately(plat::Window* owner);
int SerialStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                              const int32_t* correctionFlags, const float* velocities);

}  // namespace app
