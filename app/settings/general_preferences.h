// General Preferences, as the rest of the program calls it. Until it is built
// the settings keep their defaults; each body in general_preferences.cpp says
// what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void GeneralPreferences_ShowDialog(plat::Instance, plat::Window*);
void GeneralPreferences_ApplyDrawingAccelerations();
void GeneralPreferences_InitDefaults();

}  // namespace app
