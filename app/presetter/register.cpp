// The folder's registration at start-up (register.h).
#include "presetter/register.h"

#include "presetter/tool_shape.h"

namespace app {

void Presetter_Register() {
  QNPS_RegisterToolShapeRow();
  QNPS_RegisterUnitsListener();
  QNPS_RegisterToolsetButtons();
  QNPS_RegisterToolShapeHooks();
}

}  // namespace app
