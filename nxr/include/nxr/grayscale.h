// Grayscale variables: the one scalar per pixel the analysis tools work on.
#pragma once

#include "nxr/types.h"

// Selectors: 0 red, 1 green, 2 blue, 3 luminance 0.299 R + 0.587 G + 0.114 B,
// 4 red again, 5 mean intensity (R + G + B) / 3, 6 hue x 255,
// 7 saturation x 255. Any other selector gives 40.
enum GrayscaleVariable : int {
  NXR_GRAY_RED = 0,
  NXR_GRAY_GREEN = 1,
  NXR_GRAY_BLUE = 2,
  NXR_GRAY_LUMINANCE = 3,
  NXR_GRAY_RED_AGAIN = 4,
  NXR_GRAY_INTENSITY = 5,
  NXR_GRAY_HUE = 6,
  NXR_GRAY_SATURATION = 7,
};

// Writes the selector's value of every pixel of the region (memory rows,
// top >= bottom) into plane[x + y * width]; other entries stay as they are.
NXR_API int NXR_ComputeGrayscaleVariableVectorRef(ImageBuffer* image, int selector, float* plane,
                                                  ROI* roi);
NXR_API float NXR_GetCorrespondingGrayscaleValue(const RgbColor* color, int selector, int* status);
// Hue 0..1, lightness 0..255, saturation 0..1 from channels 0..255.
NXR_API int NXR_ComputeHLSFromRGB(const RgbColor* color, float* hue, float* lightness,
                                  float* saturation);
NXR_API int NXR_ComputeIntensityFromRGB(const RgbColor* color, float* intensity);
NXR_API int NXR_ComputeLuminanceFromRGB(const RgbColor* color, float* luminance);
