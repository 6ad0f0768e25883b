// The motion toolbox window, as the rest of the program calls it. Until it is
// built the window is closed; each body in motion_toolbox.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void MotionToolbox_ToggleWindow();
void MotionToolbox_Load();
void MotionToolbox_InitializeMenu();
void MotionToolbox_Save();

}  // namespace app
