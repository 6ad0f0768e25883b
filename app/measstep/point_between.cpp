// Whether a point lies between two others, as the measurement tools judge
// it; measurement mode owns the rule.
#include "measstep/measstep.h"
#include "measure/markers.h"

namespace app {

int ProgTbxMeas_IsPointBetween(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df x) {
  return Measure_IsPointBetween(a, b, x);
}

}  // namespace app
