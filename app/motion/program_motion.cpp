// Placeholder bodies: what a running program asks of motion control, until
// it is built.
#include "motion/program_motion.h"


namespace app {

void MotionControl_PrepareForProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_EndOfProgram(plat::Window*) {}  // placeholder: does nothing
char MotionControl_GetAxisLetter(int axis) {  // placeholder: no axis records; X, Y, Z, then A onwards
  static const char kLetters[] = "XYZABCDEFGHIJKLMNOPQ";
  return axis >= 0 && axis < 20 ? kLetters[axis] : '?';
}

}  // namespace app
