// The dialogs that edit the settings and apply what changed to the windows
// that show it: the status box, the display, the button column. The
// settings themselves (settings/) are records many read, below all of them.
#pragma once

#include "platform/window.h"

namespace app {

// Settings > Units.
void Units_ShowSettingsDialog();
// Texts of a units dialog (this one and the Units step's) from the UI text
// table, so they follow the language file: the caption "Settings : Units"
// and every control the dialog has.
void Units_LocaliseUnitsDialog(plat::Window* dialog);
// Enables or greys the number of decimals: its label, edit and up-down.
void Units_EnableDecimalsControls(plat::Window* dialog, int enable);

void GeneralPreferences_ShowDialog(plat::Instance, plat::Window* owner);

// Settings > Snap mode.
void SnapMode_ShowDialog(plat::Window* owner);

void UiCustomisation_ShowDialog(plat::Window* owner);

}  // namespace app
