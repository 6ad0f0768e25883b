// Placeholder bodies: the stage toggle switches, until it is built.
#include "motion/toggle_switch.h"

namespace app {

int ToggleSwitch_ReadConfig(plat::Instance, plat::Window*) { return 1; }  // placeholder: succeeds, nothing to do
void ToggleSwitch_StartTimer() {}  // placeholder: does nothing
void ToggleSwitch_StopTimer() {}  // placeholder: does nothing

}  // namespace app
