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
// The lens' own networked servo drive, which the drives' keep-alive, Stop
// All and session close also serve: whether the lens control is enabled,
// and the 0-based stage axis index of its drive (may lie beyond the
// configured axes).
int MultiMag_IsLensControlEnabled();
int MultiMag_LensAxisIndex();

}  // namespace app
