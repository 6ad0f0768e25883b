// The tolerance margin of the overlay's visibility test: entities just
// outside the image stay drawn while their tolerance band can reach into it.
#include <cmath>

#include "apf/apf.h"
#include "calibration/calibration.h"
#include "settings/units.h"

namespace app {

double APF_ComputeToleranceMarginPixels() {
  float tolerance = 0;
  if (APF_HasEntityData() != 1 || APF_GetMaximumTolerance(&tolerance) != 1) return 0;
  const CalibrationCoefficients pixel = Calibration_GetCurrentScaleXY();
  const double unitsPerPixel =
      double(Units_GetLinearFactor(Units_GetLinearUnit())) * (double(pixel.X) + double(pixel.Y)) / 2;
  // Without a calibration the tolerance has no size in pixels.
  if (!(std::fabs(unitsPerPixel) > 1e-10)) return 0;
  const double margin = tolerance / unitsPerPixel;
  return std::isfinite(margin) ? margin : 0;
}

}  // namespace app
