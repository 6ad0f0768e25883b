// Optical calibration, as the rest of the program calls it. Until it is
// built no calibration is in progress; each body in calibration.cpp says what it does meanwhile.
#pragma once

#include "nxr/calibration.h"
#include "platform/window.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Calibration_Start();
// Length per pixel along x and y that every module gives an image before measuring.
CalibrationCoefficients Calibration_GetCurrentScaleXY();

}  // namespace app
