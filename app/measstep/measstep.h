// The measurement step of the Program Toolbox, as the rest of the program
// calls it. Until it is built no measurement step is being edited; each
// body in measstep.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);

}  // namespace app
