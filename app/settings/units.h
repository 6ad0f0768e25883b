// Units and number formatting: the one linear unit and one angle unit of
// the whole program, their factors and names, parsing what the user types,
// formatting values with decimals chosen from the image's size, switching
// units, and the stretching coefficients (the Units dialog that edits them
// is in settingsdialogs/).
//
// Internally lengths are metres (pixels with the pixel unit), areas square
// metres, angles radians. Two codings of the linear unit exist: the
// program's (0 inch, 1 mil, 2 millimeter, 3 micron, 4 pixel) used here, and
// the image library's (0 pixel, 1 inch, 2 mil, 3 millimetre, 4 micrometre)
// that Units_ApplyToStructure translates to.
//
// Threads: written on the GUI thread (dialog, setup reader, switch); read
// from any thread. Every field is an atomic. Parsing and formatting use the
// C locale.
#pragma once

#include <string>

#include "nxr/calibration.h"
#include "platform/window.h"

namespace app {

inline constexpr int kUnitInch = 0, kUnitMil = 1, kUnitMillimeter = 2, kUnitMicron = 3, kUnitPixel = 4;
inline constexpr int kAngleDegrees = 0, kAngleRadians = 1, kAngleDms = 2;
inline constexpr int kKindLength = 0, kKindAngle = 1, kKindArea = 2, kKindVolume = 3;

int Units_GetLinearUnit();
int Units_GetAngleUnit();
int Units_GetPreviousAngleUnit();
// Sets both without rescaling anything (the setup-file reader).
void Units_SetUnits(int linearUnit, int angleUnit);
int Units_GetFixedDecimals();
int Units_GetNumberOfDecimals();
void Units_SetDecimals(int fixed, int number);

float Units_GetLinearFactor(int code);
float Units_GetAngleFactor(int code);
float Units_GetRotaryAxisFactor(int angleCode);
int Units_IsNotMetric();
int Units_ToLibraryUnits(int code);
int Units_ApplyToStructure(ImageBuffer* image);

// Names for kind 0-3; `plainDegrees` 1 names Deg./Min./Sec. "Degrees".
std::string Units_GetUnitName(int kind, int plainDegrees);
std::u16string Units_GetUnitNameW(int kind, int plainDegrees);

float Units_ParseValue(const char* text, int kind);
float Units_ParseDegreesMinutesSeconds(const char* text);
int Units_GetAutoDecimals(plat::Window* owner, ImageBuffer* image, int kind);
// `decimals` -1 asks for the automatic choice.
std::string Units_FormatValue(plat::Window* owner, ImageBuffer* image, int decimals, int kind, float value);
std::string Units_FormatNumber(double value, int decimals);
std::u16string Units_FormatNumberW(double value, int decimals);  // at most 256 characters
// The number Units_FormatNumber shows, read back as the C locale reads it:
// the value the user sees, for comparisons that must agree with the screen.
double Units_ShownNumber(double value, int decimals);

void Units_Switch(plat::Window* owner, int linearUnit, int angleUnit, int postStatus);

// What a switch tells the modules that keep values in units: first every
// `rescale` with the linear and angle ratios (new per old), then, after the
// status lines, every `refresh` of labels and readouts. Registered at
// start-up by the modules above this one, in registration order; a listener
// already held is not added again.
struct UnitsListener {
  void (*rescale)(float linearRatio, float angleRatio);
  void (*refresh)(plat::Window* owner, float linearRatio, float angleRatio);
};
void Units_RegisterListener(const UnitsListener* listener);
void Units_UnregisterListener(const UnitsListener* listener);

void Units_GetStretchingCoefficients(float* x, float* y);
void Units_SetStretchingCoefficients(plat::Window* owner, float x, float y);

// The current scale (length per pixel along x and y). The optical
// calibration registers where it comes from; until then it is the
// stretching coefficients.
void Units_SetCurrentScaleSource(CalibrationCoefficients (*source)());
CalibrationCoefficients Units_GetCurrentScale();
// Gives an image the current scale and the current linear unit; the first
// non-zero library status, else 0. No message.
int Units_ApplyScaleAndUnitsToImage(ImageBuffer* image);
void Units_ApplyCalibrationToCurrentImage(plat::Window* owner);

void Units_InitAngleConstants();
float Units_RadiansToDegrees();
float Units_DegreesToRadians();

}  // namespace app
