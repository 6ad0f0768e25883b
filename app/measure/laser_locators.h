// Measurement mode's LASER state and the locators of the LASER line in a
// box, shared with LASER calibration: the located positions (first and
// second, image pixels), the conversion between image and stage-referenced
// pixels, the two locators and the LASER profiling computation.
#pragma once

#include "nxr/types.h"

namespace app {

// Store or read the first (0) or second (1) located position; other indices
// are ignored (read as 0).
void Measure_SetLaserVerticalLineX(float x, int index);
void Measure_SetLaserHorizontalLineY(float y, int index);
float Measure_GetLaserVerticalLineX(int index);
float Measure_GetLaserHorizontalLineY(int index);

// With motion control present, image pixels shift by the stage position (X,
// and Y) divided by the length of one pixel in the current unit; otherwise
// the point is unchanged.
void Measure_ImagePointToStage(NXR_POINT_2Df* point);
void Measure_StagePointToImage(NXR_POINT_2Df* point);

// The line's position in the box of two stage-referenced corners (any
// order), with the LASER grayscale range of the settings: 1 with the
// position (image pixels); 0 after the error box, with the LASER error flag
// set.
int Measure_FindLaserVerticalLineX(NXR_POINT_2Df a, NXR_POINT_2Df b, float* x);
int Measure_FindLaserHorizontalLineY(NXR_POINT_2Df a, NXR_POINT_2Df b, float* y);

// Mode 40: the distance between the two located lines, corrected by the
// LASER calibration for the offset between the boxes; writes *value only
// with four points, a clear error flag and tool 0 or 1.
void Measure_LaserProfiling(float* value);
// The LASER error flag.
int Measure_HasError();

}  // namespace app
