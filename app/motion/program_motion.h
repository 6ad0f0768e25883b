// What a running program asks of motion control: the after-move check, the
// start and end of a run and the abort flags (the drives' emergency-stop
// input is the dispatch's, dispatch.h). Until motion control is built there
// is no stage; each body in program_motion.cpp says what it does meanwhile.
//
// Threads: the run thread and the GUI thread.
#pragma once

#include <vector>

#include "platform/window.h"

namespace app {

void MotionControl_SuppressArrivalCheck(int suppress);
void MotionControl_PrepareForProgram(plat::Window* window);
void MotionControl_EndOfProgram(plat::Window* window);
void MotionControl_ClearAbortFlag();
void MotionControl_ClearDisplacementAbortFlag();
// The all-axis move back to recorded positions (one per configured axis)
// and the wait for its end.
void MotionControl_StartGoToPosition(plat::Window* window, const std::vector<float>& positions);
void MotionControl_WaitForGoToPositionEnd();
// The name letter of a stage axis (0-based).
char MotionControl_GetAxisLetter(int axis);

}  // namespace app
