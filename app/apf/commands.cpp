// What CAD auto pass/fail adds to other subsystems' commands.
#include "apf/apf.h"
#include "common/commands.h"
#include "motion/control_window_hooks.h"
#include "settings/ids.h"

namespace app {
namespace {

// Cross-section windows show values in the units they were opened with.
const CommandPrelude kCloseBeforeUnits(kCmdUnits, [] {
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
});

// And to the Motion Control window's: its stage commands close them first.
[[maybe_unused]] const bool kWindowHooks = [] {
  MotionControl_SetWindowCrossSectionHooks({[] {
    if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  }});
  return true;
}();

}  // namespace
}  // namespace app
