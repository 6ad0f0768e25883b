// The folder's registration at start-up (register.h).
#include "runtime/register.h"

#include "runtime/step_errors.h"

namespace app {

void Runtime_Register() {
  Runtime_RegisterCommands();
  ProgTbx_RegisterRuntimeHooks();
}

}  // namespace app
