// Placeholder bodies: the numerical and string variables, until it is built.
#include "toolwindows/variables.h"

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_ToggleStringWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Variables_InitNumerical() {}  // placeholder: does nothing
void Variables_InitString() {}  // placeholder: does nothing

void NumericalVariables_Get(int, float* value, int* real, int* decimals) {  // placeholder: every variable is integer 0
  *value = 0.0f;
  *real = 0;
  *decimals = 0;
}
std::u16string StringVariables_Get(int) { return {}; }  // placeholder: every variable is empty
}  // namespace app
