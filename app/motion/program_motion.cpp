// Placeholder bodies: what a running program asks of motion control, until
// it is built.
#include "motion/program_motion.h"


namespace app {

void MotionControl_PrepareForProgram(plat::Window*) {}  // placeholder: does nothing
void MotionControl_EndOfProgram(plat::Window*) {}  // placeholder: does nothing

}  // namespace app
