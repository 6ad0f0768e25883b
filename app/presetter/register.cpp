// The folder's registration at start-up (register.h).
#include "presetter/register.h"

#include "presetter/tool_shape.h"

namespace app {

void Presetter_Register() {
  Presetter_RegisterCommands();
  QNPS_RegisterToolShapeRow();
  QNPS_RegisterUnitsListener();
  QNPS_RegisterToolsetButtons();
  QNPS_RegisterToolShapeHooks();
}

}  // namespace app
