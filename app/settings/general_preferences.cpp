// Placeholder bodies: General Preferences, until it is built.
#include "settings/general_preferences.h"

namespace app {

void GeneralPreferences_ShowDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void GeneralPreferences_ApplyDrawingAccelerations() {}  // placeholder: does nothing
void GeneralPreferences_InitDefaults() {}  // placeholder: does nothing
void GeneralPreferences_ApplyDrawingDefaults(ImageBuffer*) {}  // placeholder: does nothing, the image keeps the library's drawing state

}  // namespace app
