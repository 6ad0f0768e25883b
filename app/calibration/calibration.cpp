// Neutral behaviour of optical and LASER calibration while it is not built.
#include "calibration/calibration.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void Calibration_Start() {}
int LASERCalibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int LASERCalibration_AngleCorrectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void LASERCalibration_StartHorizontal() {}
void LASERCalibration_StartVertical() {}
void LASERCalibration_StartAngleCorrection() {}
void LASERCalibration_SetupHardware() {}

}  // namespace app
