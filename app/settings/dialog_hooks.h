// The hooks that modules above the settings register, as the settings'
// dialogs (settingsdialogs/) call them.
#pragma once

namespace app {

bool UiCustomisation_IsAutoFocusing();
void UiCustomisation_UpdateSilentModeOutput();
void SnapMode_NotifyConfirmed();
void GeneralPreferences_NotifyZoomChanged();

}  // namespace app
