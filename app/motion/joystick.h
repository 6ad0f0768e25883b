// The stage joysticks, as the rest of the program calls it. Until it is
// built no joystick is attached; each body in joystick.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int Joystick_HandleJoystick1Message(plat::Window*, unsigned, plat::WParam, plat::LParam);
int Joystick_HandleJoystick2Message(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Joystick_Initialize();
void Joystick_Release();
// 1 while a joystick jogs an axis; other moves are not started meanwhile.
int Joystick_IsJogActive();

}  // namespace app
