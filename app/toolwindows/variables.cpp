// Placeholder bodies: the variables' table windows, until they are built.
#include "toolwindows/variables.h"

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*) {}  // placeholder: the window stays closed
void Variables_ToggleStringWindow(plat::Instance, plat::Window*) {}  // placeholder: the window stays closed

}  // namespace app
