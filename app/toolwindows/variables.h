// The numerical and string variables, as the rest of the program calls it. Until it is
// built the variables keep their defaults; each body in variables.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*);
void Variables_ToggleStringWindow(plat::Instance, plat::Window*);
void Variables_InitNumerical();
void Variables_InitString();

}  // namespace app
