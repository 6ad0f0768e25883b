// Placeholder bodies: the DC-motor axes, until they are built.
#include "motion/dc_motor.h"

namespace app {

void DcMotor_SetVelocity(plat::Window*, int, float) {}  // placeholder: no output is set
void DcMotor_StartJog(plat::Window*, int, int) {}  // placeholder: no output is switched, no axis moves
void DcMotor_StopAxis(plat::Window*, int) {}  // placeholder: no output is switched
void DcMotor_StopAll() {}  // placeholder: no output is switched
void DcMotor_AllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*, const float*) {}  // placeholder: no axis moves

}  // namespace app
