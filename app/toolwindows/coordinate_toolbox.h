// The coordinate toolbox, as the rest of the program calls it. Until it is
// built the toolbox is closed; each body in coordinate_toolbox.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int CoordinateToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void CoordinateToolbox_Toggle();
void CoordinateToolbox_Close();

}  // namespace app
