// The motorized zoom and focus lens, as the rest of the program calls it. Until
// it is built no motorized optics are configured; each body in
// motorized_optics.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int MotorizedOptics_IsConfigured();
void MotorizedOptics_ToggleWindow(plat::Instance, plat::Window*);
int MotorizedOptics_ReadConfig();
void MotorizedOptics_Initialize(plat::Window*, plat::Instance);
void MotorizedOptics_RestoreStartupPosition();
void MotorizedOptics_InitializeMenu();
void MotorizedOptics_Shutdown(plat::Window*, plat::Instance);

}  // namespace app
