// Optical calibration, as the rest of the program calls it. Until it is
// built no calibration is in progress; each body in calibration.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Calibration_Start();

}  // namespace app
