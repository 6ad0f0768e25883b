// What CAD auto pass/fail adds to other subsystems' commands.
#include "apf/apf.h"
#include "apf/register.h"
#include "common/commands.h"
#include "motion/control_window_hooks.h"
#include "settings/ids.h"

namespace app {

// Cross-section windows show values in the units they were opened with.
void APF_RegisterUnitsPrelude() {
  App_RegisterCommandPrelude(kCmdUnits, [] {
    if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  });
}

// And to the Motion Control window's: its stage commands close them first.
void APF_RegisterMotionWindowHooks() {
  MotionControl_SetWindowCrossSectionHooks({[] {
    if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  }});
}
}  // namespace app
