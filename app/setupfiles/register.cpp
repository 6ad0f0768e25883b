// The folder's registration at start-up (register.h).
#include "setupfiles/register.h"

namespace app {

void SetupFiles_Register() {
  SetupFiles_RegisterCommands();
}

}  // namespace app
