// The folder's registration at start-up (register.h).
#include "generalsteps/register.h"

#include "generalsteps/kinds.h"

namespace app {

void GeneralSteps_Register() {
  ProgTbxStep_RegisterDatumsUnitsListener();
  ProgTbxStep_RegisterMotionStepUnitsListener();
  GeneralSteps_RegisterKinds();
}

}  // namespace app
