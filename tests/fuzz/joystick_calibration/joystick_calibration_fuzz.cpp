// The joystick calibration file "qnZoZuza.joy": whatever it holds, the
// reader fills both calibrations without overflow, and what it read is
// written back and read again to the same numbers.
#include <string>

#include "fuzz_target.h"
#include "motion/joystick.h"

namespace {

bool Same(const app::JoystickCalibration& a, const app::JoystickCalibration& b) {
  for (int h = 0; h < 3; ++h)
    if (a.minusReading[h] != b.minusReading[h] || a.plusReading[h] != b.plusReading[h]) return false;
  return a.restX == b.restX && a.restY == b.restY && a.restZ == b.restZ;
}

}  // namespace

QN_FUZZ_TARGET(joystick_calibration) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::JoystickCalibration one, two;
  const int complete = app::Joystick_ParseCalibrationText(text, &one, &two);
  QN_FUZZ_CHECK(complete == 0 || complete == 1);
  app::JoystickCalibration back1, back2;
  QN_FUZZ_CHECK(app::Joystick_ParseCalibrationText(app::Joystick_CalibrationText(one, two), &back1, &back2) == 1);
  QN_FUZZ_CHECK(Same(one, back1) && Same(two, back2));
  return 0;
}
