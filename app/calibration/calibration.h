// Calls the program makes into optical and LASER calibration, with the behaviour that holds
// while that subsystem is not part of the program: no calibration is in progress.
#pragma once

#include "platform/window.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Calibration_Start();
int LASERCalibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int LASERCalibration_AngleCorrectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void LASERCalibration_StartHorizontal();
void LASERCalibration_StartVertical();
void LASERCalibration_StartAngleCorrection();
void LASERCalibration_SetupHardware();

}  // namespace app
