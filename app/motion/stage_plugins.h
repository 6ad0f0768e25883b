// The host's wrappers of the two stage plug-ins the program links: the
// orbit plug-in (controller type 1) and the generic serial plug-in (type
// 3). One wrapper per export the host calls; each fills in what the export
// takes from the stage model (hardware flag, port, axis count, the axis
// records, the active accelerations and decelerations, the current linear
// unit, the encoder-board flag, the live positions and their reader) and
// answers 1 when the export succeeded, else 0. The plug-ins show their own
// messages and serialise their own ports, so every wrapper may be called
// from any thread between Initialize and Shutdown.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

// Called even without the hardware: the plug-in then says that none is
// present.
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
// Arrays of 20 entries; targets are displacements when the settings say
// the targets are incremental.
int OrbitStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                             const int32_t* correctionFlags, const float* velocities);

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
// With the encoder board's readout (kind 0 or 1) the plug-in refreshes and
// reads the corrected board positions instead of asking its controller.
int SerialStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                              const int32_t* correctionFlags, const float* velocities);

}  // namespace app
