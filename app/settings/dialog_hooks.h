// Inside the settings folder: the hooks that modules above register, as the
// dialogs call them.
#pragma once

namespace app {

bool UiCustomisation_IsAutoFocusing();
void UiCustomisation_UpdateSilentModeOutput();
void SnapMode_NotifyConfirmed();
void GeneralPreferences_NotifyZoomChanged();

}  // namespace app
