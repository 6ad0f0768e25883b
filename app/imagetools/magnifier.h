// The magnifier, as the rest of the program calls it. Until it is
// built the magnifier is off; each body in magnifier.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int Magnifier_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Magnifier_Start(plat::Window*);

}  // namespace app
