// The image's calibration and linear-units factor, read together by every
// measurement that reports a length.
#pragma once

#include "nxr/calibration.h"

namespace nxr::gauge {

struct Scale {
  float x = 1.0f;      // metres per pixel along x
  float y = 1.0f;      // metres per pixel along y
  float units = 1.0f;  // current units per metre
  // Mean pixel size in current units, the factor of lengths in any direction.
  float Mean() const { return (x + y) / 2.0f * units; }
};

// Status 0, or the failing status of reading either value.
inline int ReadScale(ImageBuffer* image, Scale* scale) {
  int status = 0;
  const CalibrationCoefficients c = NXR_GetCalibrationCoefficients(image, &status);
  if (status != 0) return status;
  const float units = NXR_GetLinearUnitsCoefficient(image, &status);
  if (status != 0) return status;
  *scale = Scale{c.X, c.Y, units};
  return 0;
}

}  // namespace nxr::gauge
