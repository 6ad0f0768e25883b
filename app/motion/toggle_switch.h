// The stage toggle switches, as the rest of the program calls it. Until it is
// built no toggle switch is configured; each body in toggle_switch.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int ToggleSwitch_ReadConfig(plat::Instance, plat::Window*);
void ToggleSwitch_StartTimer();
void ToggleSwitch_StopTimer();

}  // namespace app
