// Placeholder bodies: the settings toolbox, until it is built.
#include "toolwindows/settings_toolbox.h"

#include "calibration/calibration.h"
#include "motion/startup_homing.h"

namespace app {
namespace {
// Kept when the toolbox is built: a calibration makes no stored set-up current.
[[maybe_unused]] const bool kFollowsCalibration = [] {
  Calibration_AddCompletionListener([](plat::Window*) { SettingsToolbox_SetCurrentButton(-1); });
  return true;
}();
// Kept when the toolbox is built: the start-up homing may borrow a button's
// motion settings.
[[maybe_unused]] const bool kLendsMotionSettings = [] {
  MotionControl_SetSettingsToolboxHook(&SettingsToolbox_GetButtonMotionSettings);
  return true;
}();
}  // namespace

void SettingsToolbox_ToggleWindow() {}  // placeholder: does nothing
void SettingsToolbox_Load(plat::Instance, plat::Window*) {}  // placeholder: does nothing, no toolbox file is read
void SettingsToolbox_RegisterZoomNoticeClass() {}  // placeholder: does nothing
void SettingsToolbox_ApplyStartupButton() {}  // placeholder: does nothing
void SettingsToolbox_UnregisterZoomNoticeClass() {}  // placeholder: does nothing
void SettingsToolbox_Save() {}  // placeholder: does nothing

int SettingsToolbox_GetLastAppliedButton() { return 0; }  // placeholder: no button was applied
void SettingsToolbox_SetCurrentButton(int) {}  // placeholder: the toolbox is closed, nothing is marked
void SettingsToolbox_ApplyButton(plat::Window*, int, int) {}  // placeholder: applies nothing
// placeholder: no button holds motion settings
int SettingsToolbox_GetButtonMotionSettings(int, SettingsToolboxMotionSettings*) { return 0; }
}  // namespace app
