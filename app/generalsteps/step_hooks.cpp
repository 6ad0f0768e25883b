// Placeholder bodies: the general and device steps' hooks, until they are built.
#include "generalsteps/step_hooks.h"

#include "toolbox/kind_selector.h"

namespace app {

int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing

int ProgTbxStep_ShowWaitSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 12); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowMotionControlSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 17); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowJumpSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 18); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowDisplayMessageSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 20); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowSetResultVariableSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 22); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowTimerSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 23); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowExecuteSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 25); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowToolboxRecallSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 32); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowCoordinateSystemSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 39); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowPauseSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 41); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowDatumsSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 42); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowPartReorientationSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 44); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowMinMaxToolSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 45); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowMeasurementToolboxSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 46); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowClockingSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 47); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowUnitsSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 48); }  // placeholder: says the settings are not available, posts nothing

}  // namespace app
