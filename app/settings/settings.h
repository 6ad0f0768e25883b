// Calls the program makes into units, General Preferences, UI customisation and snap mode, with the behaviour that holds
// while that subsystem is not part of the program: their settings keep their defaults.
#pragma once

#include "platform/window.h"

namespace app {

void Units_ShowSettingsDialog();
void Units_InitAngleConstants();
void GeneralPreferences_ShowDialog(plat::Instance, plat::Window*);
void GeneralPreferences_ApplyDrawingAccelerations();
void GeneralPreferences_InitDefaults();
void UiCustomisation_ShowDialog();
void SnapMode_ShowDialog();

}  // namespace app
