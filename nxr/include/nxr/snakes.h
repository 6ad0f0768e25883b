// Snakes: an open active contour laid straight between two points and moved,
// one greedy pass at a time, toward strong edges while keeping its points
// evenly spaced and its bends gentle. The Structure hangs on the image's
// snakes slot. Points are pixels in internal rows.
#pragma once

#include "nxr/types.h"

struct SnakesParameters {
  int grayscaleVariable;   // 0..7, default 3
  int snakeMode;           // 0
  int edgeOperator;        // 0..3, default 0
  float pointDensity;      // points per pixel of the initial segment, > 0.05; default 0.5
  int searchHalfWidth;     // > 1, default 25
  float imageWeight;       // > 0, default 1
  float continuityWeight;  // > 0, default 0.5
  float curvatureWeight;   // > 0, default 0.5
};

enum NxrSnakesStatus : int {
  NXR_SNAKES_SEGMENT_TOO_SHORT = 2711,
  NXR_SNAKES_NO_POINTS = 2712,
  NXR_SNAKES_NO_WORKING_ARRAY = 2713,
  NXR_SNAKES_BAD_ITERATIONS = 2714,
};

NXR_API int NXR_SnakesCreateStructure(ImageBuffer* image);
NXR_API int NXR_SnakesDestroyStructure(ImageBuffer* image);
NXR_API int NXR_SnakesDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_SnakesIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_SnakesGetCalculationParameters(ImageBuffer* image, SnakesParameters* parameters);
NXR_API int NXR_SnakesSetCalculationParameters(ImageBuffer* image,
                                               const SnakesParameters* parameters);

NXR_API int NXR_SnakesSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_SnakesGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_SnakesClearROI(ImageBuffer* image);
NXR_API int NXR_SnakesSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_SnakesGetROIFlag(ImageBuffer* image, int* status);

NXR_API int NXR_SnakesEdgeDetect(ImageBuffer* image);
// A straight snake of floor(length x density + 0.5) points; 2711 below 10 px.
NXR_API int NXR_SnakesPrepCalculations(ImageBuffer* image, NXR_POINT_2Df first,
                                       NXR_POINT_2Df second);
// One greedy pass (iterations must be at least 1).
NXR_API int NXR_SnakesCarryOutCalculations(ImageBuffer* image, int iterations);
// A copy of the points; the caller frees it with free().
NXR_API NXR_POINT_2Df* NXR_GetSnakesPoints(ImageBuffer* image, int* count, int* status);

NXR_API int NXR_SnakesDraw(ImageBuffer* image);
NXR_API int NXR_SnakesDrawIndirect(ImageBuffer* image, ImageBuffer* target, int copyFirst);
NXR_API int NXR_SnakesDrawROI(ImageBuffer* image);
NXR_API int NXR_SnakesDrawROIIndirect(ImageBuffer* image, ImageBuffer* target, int copyFirst);
