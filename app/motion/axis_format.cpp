// The text of a stage coordinate, as every stage read-out and report
// writes it.
#include "motion/motion_control.h"
#include "settings/units.h"

namespace app {

int MotionControl_GetLinearDecimals() {
  if (Units_GetFixedDecimals() == 1) return Units_GetNumberOfDecimals();
  switch (Units_GetLinearUnit()) {
    case kUnitInch: return 6;
    case kUnitMil:
    case kUnitMillimeter: return 4;
    default: return 1;
  }
}

std::string MotionControl_FormatAxisValue(int rotary, float value) {
  // Degrees, minutes and seconds carry a rounded second over, as every
  // angle the program shows.
  if (rotary != 0 && Units_GetAngleUnit() == kAngleDms) return Units_FormatValue(nullptr, nullptr, 0, kKindAngle, value);
  int decimals = rotary != 0 ? (Units_GetFixedDecimals() == 1 ? Units_GetNumberOfDecimals() : 4)
                             : MotionControl_GetLinearDecimals();
  if (decimals < 0 || decimals > 8) decimals = 9;
  return Units_FormatNumber(value, decimals);
}

}  // namespace app
