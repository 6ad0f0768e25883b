// What the rest of the program reads of the stage model: whether a stage
// is attached, the configured axes, their names and kinds
// (stage_readers.cpp, stage_model.cpp).
#pragma once

namespace app {

// 1 when the stage configuration says stage hardware is attached; 0 before
// the configuration is read.
int MotionControl_IsStageHardwarePresent();
// 1 when some configured axes are DC motors, switched through the I/O
// board's outputs (raised once the configuration is read, only with stage
// hardware, and never cleared).
int MotionControl_HasDcMotorAxes();
// Whether an axis (0 to 19) is rotary.
int MotionControl_IsRotaryAxis(int axis);
// How many stage axes are configured (1 to 20); the axes a line or a datum
// stores.
int MotionControl_GetAxisCount();
// The one-letter name of a configured stage axis (0-based index; '?' out
// of range).
char MotionControl_GetAxisName(int axis);

}  // namespace app
