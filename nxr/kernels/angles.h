// Angle wrapping shared by the gradient operators and the families that
// read their direction planes.
#pragma once

#include <cmath>

namespace nxr {

// Angles wrapped the way the library's angle normalisers do it; inline
// because the gradient operators wrap one direction per pixel. Infinite and
// NaN angles are left as they are.
inline float WrapZeroToPi(float a) {
  constexpr float kPi = 3.1415927f;
  if (!std::isfinite(a)) return a;
  while (a < 0.0f) a += kPi;
  while (a >= kPi) a -= kPi;
  return a;
}
inline float WrapZeroToTwoPi(float a) {
  constexpr float kTwoPi = 6.2831855f;
  if (!std::isfinite(a)) return a;
  while (a < 0.0f) a += kTwoPi;
  while (a >= kTwoPi) a -= kTwoPi;
  return a;
}

}  // namespace nxr
