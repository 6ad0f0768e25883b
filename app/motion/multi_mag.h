// The multi-magnification lens, as the rest of the program calls it. Until it
// is built no multi-magnification lens is configured; each body in
// multi_mag.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void MultiMag_ToggleWindow();
int MultiMag_Initialize();
void MultiMag_InitializeMenu();
void MultiMag_Shutdown();
// Each tick of the position poll: reads the lens' axis and shows its
// turret position when a lens is configured.
void MultiMag_RefreshFromEncoder();

}  // namespace app
