// Angle wrapping shared by the gradient operators and the families that
// read their direction planes.
#pragma once

#include <cmath>

namespace nxr {

// Angles wrapped into [0, period) the way the library's angle normalisers do
// it, one period at a time; inline because the gradient operators wrap one
// direction per pixel. Infinite and NaN angles are left as they are.
inline float WrapZeroTo(float a, float period) {
  if (!std::isfinite(a)) return a;
  while (a < 0.0f) a += period;
  while (a >= period) a -= period;
  return a;
}
inline float WrapZeroToPi(float a) { return WrapZeroTo(a, 3.1415927f); }
inline float WrapZeroToTwoPi(float a) { return WrapZeroTo(a, 6.2831855f); }

}  // namespace nxr
