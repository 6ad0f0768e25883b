// The folder's registration at start-up (register.h).
#include "display/register.h"

namespace app {

void Display_Register() {
  Display_RegisterCommands();
}

}  // namespace app
