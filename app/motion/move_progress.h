// A wait for a long stage move that the user can see and end: the start-up
// waits here for moves that may take minutes (a homing's 2 m step-off at a
// slow velocity), where a plain wait would leave the screen empty.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Waits for the running all-axis go-to as MotionControl_WaitForMoveEnd(0)
// does. When the move still runs after a moment, the modal "Stage Moving"
// window shows `text`, the time the move has taken so far and "Cancel",
// and closes by itself when the move ends, or when the emergency stop ends
// a homing of the 2D XY map (the wait's watch goes on while it shows).
// Cancel stops all motion and waits for the go-to to end. 1 when the move
// ended by itself, 0 when the user cancelled it. GUI thread.
int MotionControl_WaitForMoveEndShowingProgress(plat::Window* owner, const std::string& text);

// How long a move runs before the window shows; tests set 0.
void MotionControl_SetMoveProgressDelayForTest(unsigned ms);

}  // namespace app
