// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): GeneralSteps_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void GeneralSteps_Register();

// What GeneralSteps_Register calls, one function per file that registers.
void ProgTbxStep_RegisterDatumsUnitsListener();  // generalsteps/datums_dialog.cpp
void ProgTbxStep_RegisterMotionStepUnitsListener();  // generalsteps/motion_step_dialog.cpp

}  // namespace app
