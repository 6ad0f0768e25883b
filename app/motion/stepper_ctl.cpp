// Placeholder bodies: the built-in stepper controller, until it is built.
#include "motion/stepper_ctl.h"

namespace app {

void StepperCtl_Initialize(plat::Window*) {}  // placeholder: no port is opened
void StepperCtl_Shutdown() {}  // placeholder: no port is open
void StepperCtl_SetupAxis(plat::Window*, int) {}  // placeholder: sends nothing
void StepperCtl_SendRampsAll(plat::Window*) {}  // placeholder: sends nothing
void StepperCtl_SendCurrentsAll(plat::Window*) {}  // placeholder: sends nothing
void StepperCtl_SendVelocitiesAll(plat::Window*) {}  // placeholder: sends nothing
void StepperCtl_LimitCurrents(plat::Window*, int) {}  // placeholder: the currents stay as set
void StepperCtl_SetVelocity(plat::Window*, int, float, int) {}  // placeholder: sends nothing
void StepperCtl_StartJog(plat::Window*, int, int) {}  // placeholder: no axis moves
void StepperCtl_StopAxis(plat::Window*, int) {}  // placeholder: no axis moves, the position stays
void StepperCtl_StopAll(plat::Window*) {}  // placeholder: no axis moves
void StepperCtl_ReadPosition(plat::Window*, int) {}  // placeholder: reads nothing, the position stays
int StepperCtl_IsAxisMoving(plat::Window*, int) { return 0; }  // placeholder: not moving
void StepperCtl_AllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*, const float*) {}  // placeholder: no axis moves
void StepperCtl_Displace(plat::Window*, int, float, float, const float*) {}  // placeholder: no axis moves

}  // namespace app
