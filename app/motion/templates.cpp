// Dialog and menu templates of motion control, registered file by file.
#include "motion/templates.h"

#include "motion/control_window.h"
#include "motion/motion_toolbox.h"
#include "motion/optics_config.h"
#include "motion/optics_ldcn.h"
#include "motion/optics_window.h"
#include "motion/reorientation_window.h"
#include "motion/toggle_switch.h"

namespace app {

// Runs the registration functions of the motion dialogs, windows, toolbox and optics one after
// another, unconditionally and with no result handed back to the caller. Each function keeps its
// templates beside the code that opens them, so a new dialog needs both its own function and a
// call in this list.
void MotionControl_RegisterTemplates() {
  MotionControl_RegisterConfigDialogTemplates();
  MotionControl_RegisterLimitsDialogTemplates();
  MotionControl_RegisterSequenceDialogTemplates();
  MotionControl_RegisterCoordinateNamesDialogTemplates();
  MotionControl_RegisterSkewDialogTemplates();
  MotionControl_RegisterSettingsDialogTemplates();
  MotionControl_RegisterConditionsDialogTemplates();
  MotionControl_RegisterRetractionDialogTemplates();
  MotionControl_RegisterWindowMenus();
  MotionControl_RegisterSetDialogTemplates();
  MotionControl_RegisterZeroOnCenterTemplates();
  MotionControl_RegisterStartupSettingsDialogTemplates();
  MotionControl_RegisterStageMapDialogTemplates();
  MotionControl_RegisterFiveAxisDialogTemplates();
  MotionControl_RegisterMoveProgressTemplates();
  MotionToolbox_RegisterTemplates();
  // ToggleSwitch_Configure can open this dialog during start-up, when the wiring file does not
  // read, so its template has to be registered by then.
  ToggleSwitch_RegisterDialogTemplates();
  MotorizedOptics_RegisterConfigDialogTemplates();
  MotorizedOptics_RegisterWindowTemplates();
  MotorizedOptics_RegisterCalibrationTemplates();
  MotionControl_RegisterReorientationTemplates();
}

}  // namespace app
