// Placeholder bodies: the numerical and string variables, until it is built.
#include "toolwindows/variables.h"

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_ToggleStringWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_InitNumerical() {}  // placeholder: does nothing
void Variables_InitString() {}  // placeholder: does nothing

}  // namespace app
