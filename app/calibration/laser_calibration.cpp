// Placeholder bodies: LASER calibration, until it is built.
#include "calibration/laser_calibration.h"

namespace app {

int LASERCalibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int LASERCalibration_AngleCorrectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void LASERCalibration_StartHorizontal() {}  // placeholder: does nothing
void LASERCalibration_StartVertical() {}  // placeholder: does nothing
void LASERCalibration_StartAngleCorrection() {}  // placeholder: does nothing
void LASERCalibration_SetupHardware() {}  // placeholder: does nothing

}  // namespace app
