/*
 * Passes the five-axis settings through to the motion control, where one reset covers both the
 * transforms and the reorientation multipliers, and takes the default line colour from the primary
 * colour in the general preferences.
 */
#include "runtime/program_wide.h"

#include "motion/reorientation_window.h"
#include "settings/general_preferences.h"

namespace app {
FiveAxisSettings ProgTbx_FiveAxisSettings() { return MotionControl_CopyFiveAxisSettings(); }
void ProgTbx_StoreFiveAxisSettings(const FiveAxisSettings& settings) { MotionControl_StoreFiveAxisSettings(settings); }
void ProgTbx_ResetFiveAxisSettings() {
  MotionControl_ResetFiveAxisTransforms();
  MotionControl_ResetReorientationMultipliers();
}

std::array<int, 3> ProgTbx_DefaultLineColour() {
  const RgbColor c = GeneralPreferences_Get().primary.color;
  return {c.R, c.G, c.B};
}

}  // namespace app
