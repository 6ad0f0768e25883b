// Bodies the window file replaces: what the commands call of the Motion
// Control window, until control_window.cpp lands.
#include "motion/control_window.h"
#include "motion/stage_model.h"

namespace app {
namespace {
MotionControlDisplaySettings gDisplay;
MotionControlWindowValues gValues;
}  // namespace

MotionControlWindowValues& MotionControl_WindowValues() { return gValues; }  // placeholder: the values in a plain static
void MotionControl_CloseWindowNow() {}  // placeholder: no window to close
void MotionControl_RelayoutWindow() {}  // placeholder: no window to lay out
void MotionControl_EnableModeControls() {}  // placeholder: no controls to enable
void MotionControl_EnableWindowForRun(int) {}  // placeholder: no controls to enable
void MotionControl_ShowLockBoxes() {}  // placeholder: no boxes to check
void MotionControl_DrawJogButton(const plat::DrawItemStruct&) {}  // placeholder: draws nothing
void MotionControl_ShowDisplayChecks() {}  // placeholder: no menus to check
float MotionControl_GetJogVelocity(int axis) { const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis); return gDisplay.jogSpeed == 2 ? s.jogFast : gDisplay.jogSpeed == 1 ? s.jogMedium : s.jogSlow; }  // placeholder: the speed by the selection, slow outside 0-2
MotionControlDisplaySettings MotionControl_GetDisplaySettings() { return gDisplay; }  // placeholder: the settings in a plain static
void MotionControl_SetDisplaySettings(const MotionControlDisplaySettings& settings) { gDisplay = settings; }  // placeholder: the settings in a plain static
int MotionControl_GetJogSpeedSelection() { return gDisplay.jogSpeed; }  // placeholder: the selection in a plain static
void MotionControl_SetJogSpeedSelection(int speed) { gDisplay.jogSpeed = speed; }  // placeholder: the selection in a plain static
void MotionControl_ShowJogSpeed(plat::Window*, int) {}  // placeholder: no radios to mark
plat::Window* MotionControl_GetWindow() { return nullptr; }  // placeholder: the window is closed
int MotionControl_IsWindowOpen() { return 0; }  // placeholder: the window is closed

}  // namespace app
