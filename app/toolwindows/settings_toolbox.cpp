// Placeholder bodies: the settings toolbox, until it is built.
#include "toolwindows/settings_toolbox.h"

namespace app {

void SettingsToolbox_ToggleWindow() {}  // placeholder: does nothing
void SettingsToolbox_Load(plat::Instance, plat::Window*) {}  // placeholder: does nothing, no toolbox file is read
void SettingsToolbox_RegisterZoomNoticeClass() {}  // placeholder: does nothing
void SettingsToolbox_ApplyStartupButton() {}  // placeholder: does nothing
void SettingsToolbox_UnregisterZoomNoticeClass() {}  // placeholder: does nothing
void SettingsToolbox_Save() {}  // placeholder: does nothing

int SettingsToolbox_GetLastAppliedButton() { return 0; }  // placeholder: no button was applied
}  // namespace app
