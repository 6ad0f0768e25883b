// The built-in stepper controller on its COM port, as the dispatch and the
// move workers call it. Until it is built no controller answers; each body
// in stepper_ctl.cpp says what it does meanwhile.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

void StepperCtl_Initialize(plat::Window* owner);
void StepperCtl_Shutdown();
void StepperCtl_SetupAxis(plat::Window* owner, int axis);
void StepperCtl_SendRampsAll(plat::Window* owner);
void StepperCtl_SendCurrentsAll(plat::Window* owner);
void StepperCtl_SendVelocitiesAll(plat::Window* owner);
// Clamps the axis' hold and run currents in the active motion settings.
void StepperCtl_LimitCurrents(plat::Window* owner, int axis);
void StepperCtl_SetVelocity(plat::Window* owner, int axis, float velocity, int fine);
void StepperCtl_StartJog(plat::Window* owner, int axis, int direction);
void StepperCtl_StopAxis(plat::Window* owner, int axis);
void StepperCtl_StopAll(plat::Window* owner);
void StepperCtl_ReadPosition(plat::Window* owner, int axis);
int StepperCtl_IsAxisMoving(plat::Window* owner, int axis);
// The move workers' primitives (arrays of 20 entries).
void StepperCtl_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                            const int32_t* correctionFlags, const float* velocities);
void StepperCtl_Displace(plat::Window* owner, int axis, float target, float velocity, const float* positions);

}  // namespace app
