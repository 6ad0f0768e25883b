// Exports of the stage plug-in for controllers driven by command templates
// read from "SerialStageCtl.cfg". Statuses: 2 to 5 from Initialize (file
// line unreadable, file unopenable, file missing, port not opened), 6 from
// Shutdown, 7 when a reply holds no number; a go-to passes through the
// serial helpers' status of a failed transaction.
#pragma once

#include "stage/stage_interface.h"

STAGE_API int32_t SerialStageCtlInitialize(plat::Window* owner, int32_t hardwarePresent, int32_t comPort,
                                           int32_t axisCount, const StageAxisRecord* axes,
                                           const float* accelerations, const float* decelerations);
STAGE_API int32_t SerialStageCtlSetAccelerationDeceleration(plat::Window* owner, float* accelerations,
                                                            float* decelerations);
STAGE_API int32_t SerialStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity);
STAGE_API int32_t SerialStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                            const int32_t* correctionFlags, const float* velocities,
                                            int32_t relative, StageUnits units, int32_t externalReader,
                                            const float* externalPositions, StagePositionReaderProc reader);
STAGE_API int32_t SerialStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units,
                                                       float* position);
STAGE_API int32_t SerialStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                             float position);
STAGE_API int32_t SerialStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis);
STAGE_API int32_t SerialStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis,
                                                                int32_t direction);
STAGE_API int32_t SerialStageCtlSingleAxisStop(plat::Window* owner, int32_t axis);
STAGE_API int32_t SerialStageCtlStopAllMotionImmediately(plat::Window* owner);
STAGE_API int32_t SerialStageCtlShutdown(plat::Window* owner);
STAGE_API int32_t SerialStageCtlUserDefinedProc1(plat::Window* owner);
STAGE_API int32_t SerialStageCtlUserDefinedProc2(plat::Window* owner);
