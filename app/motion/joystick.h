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
// Joystick 1 or 2: whether it is attached, and its start and stop
// thresholds computed again from the two fractions of the motion settings.
int Joystick_IsPresent(int joystick);
void Joystick_ComputeThresholds(int joystick);
// The joysticks' selected third axis (`JoystickZAxis`, 2-9, 0-based).
int Joystick_GetZAxis();

}  // namespace app
