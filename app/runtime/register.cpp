// The folder's registration at start-up (register.h).
#include "runtime/register.h"

#include "runtime/step_errors.h"

namespace app {

void Runtime_Register() {
  ProgTbx_RegisterRuntimeHooks();
}

}  // namespace app
