// Measurement mode's LASER state and the locators of the LASER line in a
// box, as LASER calibration uses them: the located positions (first and
// second, image pixels), the conversion between image and stage-referenced
// pixels, and the two locators; each body in laser_locators.cpp says what
// it does until the LASER profiling settings are built.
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

// The line's position in the box of two stage-referenced corners: 1 with
// the position (image pixels), 0 after the error box.
int Measure_FindLaserVerticalLineX(NXR_POINT_2Df a, NXR_POINT_2Df b, float* x);
int Measure_FindLaserHorizontalLineY(NXR_POINT_2Df a, NXR_POINT_2Df b, float* y);

}  // namespace app
