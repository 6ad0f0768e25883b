// What the rest of the program reads of the stage model: the configured
// axes, their names and kinds (stage_readers.cpp).
#pragma once

namespace app {

// Whether an axis (0 to 19) is rotary.
int MotionControl_IsRotaryAxis(int axis);
// How many stage axes are configured (1 to 20); the axes a line or a datum
// stores.
int MotionControl_GetAxisCount();
// The one-letter name of a configured stage axis (0-based index; '?' out
// of range).
char MotionControl_GetAxisName(int axis);

}  // namespace app
