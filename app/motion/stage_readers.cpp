// What the rest of the program reads of the stage model: the configured
// axes, their names and kinds, and the start-up menu state they decide.
#include "buttons/buttons.h"
#include "common/menu_state.h"
#include "motion/config_file.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/stage_model.h"

namespace app {
namespace {
bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }
}  // namespace

int MotionControl_GetAxisCount() { return MotionControl_Config().axisCount; }
int MotionControl_IsRotaryAxis(int axis) { return InRange(axis) ? MotionControl_AxisRecord(axis).rotary : 0; }
char MotionControl_GetAxisName(int axis) { return InRange(axis) ? MotionControl_AxisRecord(axis).name : '?'; }

void MotionControl_InitializeMenu() {
  const MotionControlConfig& c = MotionControl_Config();
  if (MotionControl_IsPresent() == 1 && c.hardwarePresent == 1 && c.axisCount > 0) return;
  App_EnableMenuCommand(kCmdMotionSettings, false);
  App_EnableMenuCommand(kCmdMotionControl, false);
  App_DisableMotionControlButton();
}

}  // namespace app
