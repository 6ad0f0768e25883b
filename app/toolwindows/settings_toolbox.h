// The settings toolbox, as the rest of the program calls it. Until it is
// built the toolbox is closed; each body in settings_toolbox.cpp says what it does meanwhile.
#pragma once

#include "motion/startup_homing.h"
#include "platform/window.h"

namespace app {

void SettingsToolbox_ToggleWindow();
void SettingsToolbox_Load(plat::Instance instance, plat::Window* mainWindow);
void SettingsToolbox_RegisterZoomNoticeClass();
void SettingsToolbox_ApplyStartupButton();
void SettingsToolbox_UnregisterZoomNoticeClass();
void SettingsToolbox_Save();

// The number of the button last applied, 0 when none.
int SettingsToolbox_GetLastAppliedButton();
// Which stored set-up is shown as the current one (-1: none); a new
// calibration leaves none current.
void SettingsToolbox_SetCurrentButton(int index);
// Applies the set-up stored on button `index` (0-based; outside 0-19, or
// a button without one, applies nothing); restartLiveVideo 0 leaves live
// video off.
void SettingsToolbox_ApplyButton(plat::Window* owner, int index, int restartLiveVideo);
// The motion settings stored on button `button` (1-20): 1 with `out`
// filled when it holds some, else 0. Lent to the start-up homing.
int SettingsToolbox_GetButtonMotionSettings(int button, SettingsToolboxMotionSettings* out);
}  // namespace app
