// The program options dialog and its on-command capture settings, opened by
// the Options command of the Program Toolbox window while no program runs.
#pragma once

#include "platform/window.h"

namespace app {

// "Program Toolbox Options": 1 on OK (the options then changed), 0 on Cancel.
int ProgTbx_ShowOptionsDialog(plat::Window* owner);
// "On Command Capture: Settings": OK stores exposure and frame time at once.
int ProgTbx_ShowCaptureOnDemandSettings(plat::Window* owner);

}  // namespace app
