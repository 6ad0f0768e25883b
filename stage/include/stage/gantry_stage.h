// Exports of the stage plug-in for gantry controllers reached through the
// vendor library "DMC32.dll" (libDMC32.so), loaded at Initialize. Every
// failure and every call before Initialize returns 1; a call while the
// library's command procedure is not bound does nothing and returns 0.
// scaleFactors holds one multiplier per axis for every conversion.
#pragma once

#include "stage/stage_interface.h"

STAGE_API int32_t GantryStageCtlInitialize(plat::Window* owner, int32_t hardwarePresent, int32_t axisCount,
                                           const StageAxisRecord* axes, const float* accelerations,
                                           const float* decelerations);
STAGE_API int32_t GantryStageCtlSetAccelerationDeceleration(plat::Window* owner, const float* accelerations,
                                                            const float* decelerations);
STAGE_API int32_t GantryStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity);
STAGE_API int32_t GantryStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                            const int32_t* correctionFlags, const float* tolerances,
                                            const float* velocities, int32_t relative, StageUnits units,
                                            const float* scaleFactors, StageXCorrectionProc xCorrection,
                                            StagePairCorrectionProc pairCorrection);
STAGE_API int32_t GantryStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units,
                                                       float* position, const float* scaleFactors,
                                                       StageXCorrectionProc xCorrection,
                                                       StagePairCorrectionProc pairCorrection);
STAGE_API int32_t GantryStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                             float position, float axis2Position,
                                                             const float* scaleFactors,
                                                             StageXCorrectionProc xCorrection);
STAGE_API int32_t GantryStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis);
STAGE_API int32_t GantryStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis,
                                                                int32_t direction);
STAGE_API int32_t GantryStageCtlSingleAxisStop(plat::Window* owner, int32_t axis);
STAGE_API int32_t GantryStageCtlStopAllMotionImmediately(plat::Window* owner);
STAGE_API int32_t GantryStageCtlShutdown(plat::Window* owner);
