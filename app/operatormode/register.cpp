// The folder's registration at start-up (register.h).
#include "operatormode/register.h"

namespace app {

void OperatorMode_Register() {
  OperatorMode_RegisterCommands();
  OperatorMode_RegisterStatusBoxPermissions();
}

}  // namespace app
