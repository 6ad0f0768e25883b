// The text of "EncodedServo.cal", the zoom-dependent calibration table,
// read and written without showing anything, so that the start-up reader
// and the fuzzing share one reader.
#pragma once

#include <string>
#include <string_view>

#include "motion/optics_ldcn.h"

namespace app {

enum class LensCalibrationRead {
  kRead,
  kReadError,   // a line, a row or one of its numbers missing, or a number not finite
  kBadFormat,   // the first line is not the product line
  kBadCount,    // the point count is not 5 to 50
};

// Fills *table only when the whole file is read: a refused file changes
// nothing, so no half-read row can reach the image calibration.
LensCalibrationRead MotorizedOptics_ReadCalibrationText(std::string_view text, ZoomCalibrationTable* table);
// The file's text: the product header, the count and one row per point.
std::string MotorizedOptics_CalibrationText(const ZoomCalibrationTable& table);

}  // namespace app
