// Spatial calibration (metres per pixel along x and y) and the linear-units
// code of an image, the two-point calibration and pixel-count areas.
#pragma once

#include "nxr/types.h"

struct CalibrationCoefficients { float X; float Y; };

// Linear-units codes.
enum LinearUnits : int {
  NXR_UNITS_PIXELS = 0,
  NXR_UNITS_INCH = 1,
  NXR_UNITS_MIL = 2,
  NXR_UNITS_MILLIMETRE = 3,
  NXR_UNITS_MICROMETRE = 4,
};

// The known length of a feature, in the image's units; only its length counts.
struct NXR_KNOWN_DISTANCE { float dx; float dy; };

NXR_API int NXR_SetCalibrationCoefficients(ImageBuffer* image, CalibrationCoefficients coefficients);
NXR_API CalibrationCoefficients NXR_GetCalibrationCoefficients(ImageBuffer* image, int* status);
NXR_API int NXR_SetLinearUnits(ImageBuffer* image, int code);
NXR_API int NXR_GetLinearUnits(ImageBuffer* image, int* status);
// Units per metre of the image's code (1 for pixels).
NXR_API float NXR_GetLinearUnitsCoefficient(ImageBuffer* image, int* status);
// Sets an isotropic calibration from two image points whose real distance is
// known; 15 when the points are closer than 10 pixels along both axes or the
// known distance is zero.
NXR_API int NXR_Calibrate(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                          NXR_KNOWN_DISTANCE known);
// Area of n pixels in square units (n itself for pixels).
NXR_API float NXR_GetAreaFromNumberOfPixels(ImageBuffer* image, float pixelCount, int* status);
