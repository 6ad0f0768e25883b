// Whether a point lies between two others, as the measurement tools judge
// it: inside the circle that has the two points as a diameter.
#include <cmath>

#include "measstep/measstep.h"

namespace app {

int ProgTbxMeas_IsPointBetween(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df x) {
  if (static_cast<int>(a.x) == static_cast<int>(b.x) && static_cast<int>(a.y) == static_cast<int>(b.y)) return 0;
  const double mx = (static_cast<double>(a.x) + b.x) / 2, my = (static_cast<double>(a.y) + b.y) / 2;
  const double r = std::hypot(a.x - mx, a.y - my);
  return std::hypot(x.x - mx, x.y - my) <= r ? 1 : 0;
}

}  // namespace app
