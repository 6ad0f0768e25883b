// Focus-based image blending, as the rest of the program calls it. Until it is
// built the window is closed; each body in focus_blending.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int FocusBlending_MessageHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void FocusBlending_ToggleWindow();
void FocusBlending_Shutdown();

}  // namespace app
