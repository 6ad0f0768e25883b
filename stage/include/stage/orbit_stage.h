// Exports of the stage plug-in for the orbit (MAC 5000 protocol)
// controller on a COM port. Every failure, and every call before a
// successful Initialize, returns 1.
#pragma once

#include "stage/stage_interface.h"

// Returns 0 at once when already initialised, ignoring the new arguments. The axes pointer is
// kept, not copied, so the records must live until Shutdown.
STAGE_API int32_t OrbitStageCtlInitialize(plat::Window* owner, int32_t hardwarePresent, int32_t comPort,
                                          int32_t axisCount, const StageAxisRecord* axes);
// Velocity is in revolutions per second; it also becomes the speed of later continuous motion.
STAGE_API int32_t OrbitStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity);
// The velocities array needs an entry for every axis, moved or not. The correction flags are
// ignored.
STAGE_API int32_t OrbitStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                           const int32_t* correctionFlags, const float* velocities,
                                           int32_t relative, StageUnits units);
// An axis without an encoder returns 0 and leaves the position unchanged.
STAGE_API int32_t OrbitStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units,
                                                      float* position);
STAGE_API int32_t OrbitStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                            float position);
STAGE_API int32_t OrbitStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis);
// Direction 1 runs forward, any other value in reverse.
STAGE_API int32_t OrbitStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis,
                                                               int32_t direction);
STAGE_API int32_t OrbitStageCtlSingleAxisStop(plat::Window* owner, int32_t axis);
STAGE_API int32_t OrbitStageCtlStopAllMotionImmediately(plat::Window* owner);
STAGE_API int32_t OrbitStageCtlShutdown(plat::Window* owner);
// Does nothing and returns 0, initialised or not.
STAGE_API int32_t OrbitStageCtlSetTrackballAsJoystickFlag();
