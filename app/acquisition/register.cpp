// The folder's registration at start-up (register.h).
#include "acquisition/register.h"

namespace app {

void Acquisition_Register() {
  Acquisition_RegisterCommands();
}

}  // namespace app
