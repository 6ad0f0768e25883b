// The folder's registration at start-up (register.h).
#include "statusbox/register.h"

namespace app {

void StatusBox_Register() {
  StatusBox_RegisterCommands();
  StatusBox_RegisterSink();
}

}  // namespace app
