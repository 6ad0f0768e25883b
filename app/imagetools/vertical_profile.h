// The vertical line profile, as the rest of the program calls it. Until it is
// built the profile is closed; each body in vertical_profile.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int VerticalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void VerticalProfile_Toggle();

}  // namespace app
