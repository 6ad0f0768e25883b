// LASER calibration, as the rest of the program calls it. Until it is built no
// LASER hardware is configured; each body in laser_calibration.cpp says what it
// does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int LASERCalibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int LASERCalibration_AngleCorrectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void LASERCalibration_StartHorizontal();
void LASERCalibration_StartVertical();
void LASERCalibration_StartAngleCorrection();
void LASERCalibration_SetupHardware();

}  // namespace app
