// Per-image spatial calibration and linear units.
#include "nxr/calibration.h"

#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"

namespace nxr {
namespace {

// Units per metre by linear-units code.
constexpr float kUnitsPerMetre[] = {1.0f, 39.37008f, 39370.08f, 1000.0f, 1000000.0f};

float UnitsCoefficient(int code) {
  // The range test guards the table index; a code outside it counts as 1 unit per metre.
  return code >= 0 && code <= NXR_UNITS_MICROMETRE ? kUnitsPerMetre[code] : 1.0f;
}

}  // namespace
}  // namespace nxr

int NXR_SetCalibrationCoefficients(ImageBuffer* image, CalibrationCoefficients coefficients) try {
  if (int status = nxr::CheckImage(image)) return status;
  image->settings.calibrationX = coefficients.X;
  image->settings.calibrationY = coefficients.Y;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

CalibrationCoefficients NXR_GetCalibrationCoefficients(ImageBuffer* image, int* status) try {
  if (!nxr::ReadableImage(image, status)) return {1.0f, 1.0f};
  return {image->settings.calibrationX, image->settings.calibrationY};
} NXR_CATCH_INTO(status)

int NXR_SetLinearUnits(ImageBuffer* image, int code) try {
  if (int status = nxr::CheckImage(image)) return status;
  if (code < NXR_UNITS_PIXELS || code > NXR_UNITS_MICROMETRE) return NXR_INVALID_PARAMETER;
  // Only the code changes here. The calibration stays in metres per pixel, so switching units
  // needs no recalibration.
  image->settings.linearUnits = code;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetLinearUnits(ImageBuffer* image, int* status) try {
  return nxr::ReadableImage(image, status) ? image->settings.linearUnits : 0;
} NXR_CATCH_INTO(status)

float NXR_GetLinearUnitsCoefficient(ImageBuffer* image, int* status) try {
  return nxr::ReadableImage(image, status) ? nxr::UnitsCoefficient(image->settings.linearUnits)
                                           : 1.0f;
} NXR_CATCH_INTO(status)

int NXR_Calibrate(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                  NXR_KNOWN_DISTANCE known) try {
  if (int status = nxr::CheckImage(image)) return status;
  if (image->coordinateSystemFlag == 1) {
    // Mirrors y within the image: with height 100, y = 0 becomes 99. Both points are mirrored
    // together, so their separation keeps its size.
    const float lastRow = static_cast<float>(image->height - 1);
    first.y = lastRow - first.y;
    second.y = lastRow - second.y;
  }
  const float dx = std::fabs(second.x - first.x);
  const float dy = std::fabs(second.y - first.y);
  // Refused only when both spans are short: (10, 0) passes, while (9, 9) does not, though it is
  // about 12.7 pixels long. It also keeps a zero length out of the division below.
  if (dx < 10.0f && dy < 10.0f) return NXR_INVALID_PARAMETER;
  // One component may be zero, but not both, as that would give a scale of zero. Signs don't
  // matter, since both are squared.
  if (std::fabs(known.dx) < 1e-10f && std::fabs(known.dy) < 1e-10f) return NXR_INVALID_PARAMETER;
  const float pixels = std::sqrt(dx * dx + dy * dy);
  const float units = std::sqrt(known.dx * known.dx + known.dy * known.dy);
  const float c = nxr::UnitsCoefficient(image->settings.linearUnits);
  // The known distance is in the image's current linear units, so set those first. At 1000 units
  // per metre, 5 units over 100 pixels give 5 / (1000 * 100) = 0.00005.
  const float metresPerPixel = units / (c * pixels);
  // One scale serves both axes, replacing any separate X and Y values.
  return NXR_SetCalibrationCoefficients(image, {metresPerPixel, metresPerPixel});
} NXR_CATCH_AS_STATUS

float NXR_GetAreaFromNumberOfPixels(ImageBuffer* image, float pixelCount, int* status) try {
  if (!nxr::ReadableImage(image, status)) return 0.0f;
  if (image->settings.linearUnits == NXR_UNITS_PIXELS) return pixelCount;
  const float c = nxr::UnitsCoefficient(image->settings.linearUnits);
  // Each axis is converted from metres to units, hence c twice: with 0.00005 on both axes and c =
  // 1000, 400 pixels give 400 * 0.05 * 0.05 = 1 square unit.
  return image->settings.calibrationX * pixelCount * c * image->settings.calibrationY * c;
} NXR_CATCH_INTO(status)
