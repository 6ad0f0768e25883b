// The folder's registration at start-up (register.h).
#include "variables/register.h"

#include "variables/variables.h"

namespace app {

void Variables_Register() {
  Variables_RegisterCarryoverWindows();
}

}  // namespace app
