// The folder's registration at start-up (register.h).
#include "motion/register.h"

#include "motion/motion_toolbox.h"
#include "motion/multi_mag.h"
#include "motion/optics_window.h"
#include "motion/reorientation_window.h"

namespace app {

// No guard stands here against a second call: that nothing is registered twice rests on the
// functions called, as with the static flag in MotionControl_RegisterReorientationWindow. No
// result is looked at between the calls.
void Motion_Register() {
  Motion_RegisterCommands();
  MotionControl_RegisterWindowUnitsListener();
  MultiMagParcentrality_RegisterOverlayRow();
  MultiMagParcentrality_RegisterSetupOverlayRow();
  MotionControl_RegisterPickModeHooks();
  MotionControl_RegisterSettingsDialogRow();
  MotionControl_RegisterSettingsDialogUnitsListener();
  MotionToolbox_RegisterCarryoverWindow();
  MultiMag_RegisterCarryoverWindow();
  MotionControl_RegisterReorientationWindow();
  MotorizedOptics_RegisterCarryoverWindow();
}

}  // namespace app
