// The vertical line profile: the luminance along one image column.
#pragma once

#include "platform/window.h"

namespace app {

int VerticalProfile_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
void VerticalProfile_Toggle();
int VerticalProfile_IsOpen();

}  // namespace app
