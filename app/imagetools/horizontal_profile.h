// The horizontal line profile, as the rest of the program calls it. Until it is
// built the profile is closed; each body in horizontal_profile.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int HorizontalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void HorizontalProfile_Toggle();

}  // namespace app
