// Placeholder bodies: what a running program asks of motion control, until
// it is built.
#include "motion/program_motion.h"

#include "motion/move_workers.h"

namespace app {

void MotionControl_SuppressArrivalCheck(int) {}  // placeholder: does nothing
void MotionControl_PrepareForProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_EndOfProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_ClearAbortFlag() {}  // placeholder: does nothing
void MotionControl_ClearDisplacementAbortFlag() {}  // placeholder: does nothing
void MotionControl_StartGoToPosition(plat::Window*, const std::vector<float>&) {}  // placeholder: no stage moves
void MotionControl_WaitForGoToPositionEnd() {}  // placeholder: nothing to wait for
void MotionControl_AbortRunningMoves() {}  // placeholder: no worker runs, nothing to abort
char MotionControl_GetAxisLetter(int axis) {  // placeholder: no axis records; X, Y, Z, then A onwards
  static const char kLetters[] = "XYZABCDEFGHIJKLMNOPQ";
  return axis >= 0 && axis < 20 ? kLetters[axis] : '?';
}

}  // namespace app
