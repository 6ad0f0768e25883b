// Placeholder bodies: the stage joysticks, until it is built.
#include "motion/joystick.h"

namespace app {

int Joystick_HandleJoystick1Message(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int Joystick_HandleJoystick2Message(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Joystick_Initialize() {}  // placeholder: does nothing
void Joystick_Release() {}  // placeholder: does nothing
int Joystick_IsJogActive() { return 0; }  // placeholder: no joystick jogs
int Joystick_IsPresent(int) { return 0; }  // placeholder: no joystick is attached
void Joystick_ComputeThresholds(int) {}  // placeholder: no joystick, no thresholds to compute
int Joystick_GetZAxis() { return 2; }  // placeholder: the third axis, as a joystick starts

}  // namespace app
