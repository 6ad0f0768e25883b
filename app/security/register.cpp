// The folder's registration at start-up (register.h).
#include "security/register.h"

namespace app {

void Security_Register() {
  Security_RegisterCommands();
}

}  // namespace app
