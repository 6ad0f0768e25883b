// General Preferences, as the rest of the program calls it. Until it is built
// the settings keep their defaults; each body in general_preferences.cpp says
// what it does meanwhile.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

void GeneralPreferences_ShowDialog(plat::Instance, plat::Window*);
void GeneralPreferences_ApplyDrawingAccelerations();
void GeneralPreferences_InitDefaults();
// Gives an image the drawing defaults every new current image receives:
// primary line, fill colour and the font.
void GeneralPreferences_ApplyDrawingDefaults(ImageBuffer* image);

}  // namespace app
