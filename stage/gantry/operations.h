// Internal operations shared between the gantry plug-in's files.
#pragma once

#include "stage/stage_interface.h"

namespace gantrystage {

// "MG _BG<axis>" until the axis reports its motion ended; within the wait
// limit (else a box and kFailure).
int WaitForAxis(plat::Window* owner, int axis);
// "MG _MO<axis>": a motor found off shows the message, shuts down and fails.
int CheckMotor(plat::Window* owner, int axis);
int ZeroAxis(plat::Window* owner, int axis);
int SetAccelerations(const float* accelerations, const float* decelerations);
// Homes every axis against its limit switches and sets the soft limits.
int HomeAllAxes(plat::Window* owner);
std::string AxisCommand(const char* format, char name, long long value = 0);

}  // namespace gantrystage
