// Angle conversions and normalisers, in-place string clean-up and
// upper-casing, and finite-number tests.
#pragma once

#include "nxr/types.h"

NXR_API int NXR_ConvertDecimalDegreesToRadians(float degrees, float* radians);
NXR_API int NXR_ConvertRadiansToDecimalDegrees(float radians, float* degrees);
// Degrees are floored, so minutes and seconds are never negative.
NXR_API int NXR_ConvertDecimalDegreesToDegreesMinutesSecondsFormat(float x, float* degrees,
                                                                    float* minutes,
                                                                    float* seconds);
NXR_API int NXR_ConvertDegreesMinutesSecondsToDecimalDegrees(float degrees, float minutes,
                                                             float seconds, float* x);

// Normalisers: change the angle in place and return it; they work without
// initialisation. An infinite or NaN angle is left as it is.
NXR_API float NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(float* angle);
NXR_API float NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(float* angle);
NXR_API float NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(float* angle);
NXR_API float NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(float* angle);

NXR_API int NXR_IsDoubleAValidFiniteNumber(double x, int* status);
NXR_API int NXR_IsFloatAValidFiniteNumber(float x, int* status);

// Narrow strings are UTF-8, wide strings UTF-16. Status 28 when a character
// could not be converted (a byte sequence that is no character).
NXR_API int NXR_ConvertCharToUppercase(char* c);
NXR_API int NXR_ConvertStringToUppercase(char* text);
NXR_API int NXR_ConvertStringToUppercaseW(char16_t* text);
// White space here is the space, and at the end also the line feed.
NXR_API int NXR_RemoveTrailingWhiteSpacesFromString(char* text);
NXR_API int NXR_RemoveTrailingWhiteSpacesFromStringW(char16_t* text);
NXR_API int NXR_RemoveLeadingWhiteSpacesFromString(char* text);
NXR_API int NXR_RemoveLeadingWhiteSpacesFromStringW(char16_t* text);
NXR_API int NXR_RemoveLeadingAndTrailingWhiteSpacesFromString(char* text);
NXR_API int NXR_RemoveLeadingAndTrailingWhiteSpacesFromStringW(char16_t* text);
NXR_API int NXR_RemoveNonAlphaNumericCharsFromString(char* text);
