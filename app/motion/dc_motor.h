// The DC-motor axes, switched by digital outputs (and an analog velocity
// output) of the I/O boards and positioned from the encoder board, whatever
// the controller type. Until they are built no DC-motor output is switched;
// each body in dc_motor.cpp says what it does meanwhile.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

// velocity: percent of full output.
void DcMotor_SetVelocity(plat::Window* owner, int axis, float velocity);
// direction 1: forward.
void DcMotor_StartJog(plat::Window* owner, int axis, int direction);
void DcMotor_StopAxis(plat::Window* owner, int axis);
void DcMotor_StopAll();
// The go-to worker's move of the DC-motor axes (arrays of 20 entries).
void DcMotor_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                         const int32_t* correctionFlags, const float* velocities);

}  // namespace app
