/*
 * Passes the five-axis settings through to the motion control and keeps no copy, so a caller's
 * edits count only once stored back.
 */
#include "toolbox/program_wide.h"

#include "motion/reorientation_window.h"

namespace app {
FiveAxisSettings ProgTbx_FiveAxisSettings() { return MotionControl_CopyFiveAxisSettings(); }
void ProgTbx_StoreFiveAxisSettings(const FiveAxisSettings& settings) { MotionControl_StoreFiveAxisSettings(settings); }
void ProgTbx_ResetFiveAxisSettings() {
  MotionControl_ResetFiveAxisTransforms();
  // Without this second call a new program would keep the previous one's multipliers.
  MotionControl_ResetReorientationMultipliers();
}

// placeholder: the preferences' line colour, red
std::array<int, 3> ProgTbx_DefaultLineColour() { return {255, 0, 0}; }

}  // namespace app
