// The start-up move that sets the machine reference when the non-linear
// correction is in use: every axis steps off its home side, the point where
// it stops becomes machine coordinate 0, and the stage goes back to the
// user zero. Runs on the GUI thread at start-up, after the motion settings
// are sent to the controller and before the start-up homing.
#pragma once

#include "platform/window.h"

namespace app {

// Runs the start-up move only while the correction is in use.
void MotionControl_StartupMoveToZero(plat::Window* owner);
// The move itself, whatever the correction: refused with a message while
// the stop-motion input holds; otherwise the step-off (waited for), the
// offsets that make the stopping point machine coordinate 0 (valid from
// then on), and a go-to-position of every axis to 0 that runs on after the
// call returns. A step-off cancelled in its "Stage Moving" window, or one
// whose controller did not answer, leaves the machine reference unset and
// the stage where it stopped, and says so.
void MotionControl_RunStartupMove(plat::Window* owner);
// The first half: X and Y travel 2 m (in the current linear unit) away from
// their home side (homePolarity 0 up, 1 down, 2 stays) at their running
// velocity, and the call returns when the move has ended. A step-off still
// running after a moment shows "Stage Moving"; 1 when the move ended, 0
// when the user cancelled it there (the stage is stopped).
int MotionControl_StepOffHomeSide(plat::Window* owner);

}  // namespace app
