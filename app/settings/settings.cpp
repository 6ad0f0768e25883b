// Neutral behaviour of units, General Preferences, UI customisation and snap mode while it is not built.
#include "settings/settings.h"

namespace app {

void Units_ShowSettingsDialog() {}
void Units_InitAngleConstants() {}
void GeneralPreferences_ShowDialog(plat::Instance, plat::Window*) {}
void GeneralPreferences_ApplyDrawingAccelerations() {}
void GeneralPreferences_InitDefaults() {}
void UiCustomisation_ShowDialog() {}
void SnapMode_ShowDialog() {}

}  // namespace app
