// The horizontal line profile: the luminance along one image row.
#pragma once

#include "platform/window.h"

namespace app {

int HorizontalProfile_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
void HorizontalProfile_Toggle();
int HorizontalProfile_IsOpen();

}  // namespace app
