// The folder's registration at start-up (register.h).
#include "calibration/register.h"

namespace app {

void Calibration_Register() {
  Calibration_RegisterCommands();
  Calibration_RegisterScaleSource();
  LASERCalibration_RegisterOverlayRows();
}

}  // namespace app
