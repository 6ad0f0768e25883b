// The DC-motor axes, switched by digital outputs (and an analog velocity
// output) of the I/O boards and positioned from the encoder board, whatever
// the controller type. The dispatch calls these after the controller's own
// action while DC-motor axes are present; jogs and stops come from the
// caller's thread, the go-to from the go-to worker, and the I/O services
// serialise their own device access.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

// velocity: percent of full output, on the axis' analog output when it
// has velocity control.
void DcMotor_SetVelocity(plat::Window* owner, int axis, float velocity);
// direction 1: forward (towards increasing positions), else reverse; the
// other direction's output goes off first.
void DcMotor_StartJog(plat::Window* owner, int axis, int direction);
void DcMotor_StopAxis(plat::Window* owner, int axis);
void DcMotor_StopAll();
// The go-to worker's move of the DC-motor axes with an encoder (arrays of
// 20 entries, absolute targets), one axis after the other: each runs until
// its position reaches or passes the target, moves away from it, Stop All
// aborts the move, or the stage wait limit passes (QN_STAGE_WAIT_LIMIT_MS,
// else 120 s; a posted box names the axis). Its outputs are off afterwards.
// An axis whose board count stood still until the wait limit has a board
// that reads nothing (MotionControl_ReportBoardReadsNothing): it is not
// driven by a go-to again. The correction flags are not read.
void DcMotor_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                         const int32_t* correctionFlags, const float* velocities);

}  // namespace app
