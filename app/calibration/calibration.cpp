// Placeholder bodies: optical calibration, until it is built.
#include "calibration/calibration.h"

#include "settings/units.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Calibration_Start() {}  // placeholder: does nothing

CalibrationCoefficients Calibration_GetCurrentScaleXY() {  // placeholder: the stretching coefficients alone
  CalibrationCoefficients scale{1.0f, 1.0f};
  Units_GetStretchingCoefficients(&scale.X, &scale.Y);
  return scale;
}

namespace {

[[maybe_unused]] const bool kScaleSource = [] {
  Units_SetCurrentScaleSource(&Calibration_GetCurrentScaleXY);
  return true;
}();

}  // namespace

}  // namespace app
