// What a running program asks of motion control: the start and end of a
// run (the moves and their abort flags are the move workers',
// move_workers.h; the drives' emergency-stop input is the dispatch's,
// dispatch.h). Until motion control is built there is no stage; each body
// in program_motion.cpp says what it does meanwhile.
//
// Threads: the run thread and the GUI thread.
#pragma once

#include "platform/window.h"

namespace app {

void MotionControl_PrepareForProgram(plat::Window* window);
void MotionControl_EndOfProgram(plat::Window* window);

}  // namespace app
