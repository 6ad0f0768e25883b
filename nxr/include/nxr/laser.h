// LASER-line profiling: gauges of the measurement family that locate a band
// of pixels within an intensity range inside the measurement Structure's
// effective ROI: its position, the break where it steps sideways, and its
// end. Positions are internal rows and columns.
#pragma once

#include "nxr/types.h"

// 0 <= low <= high <= 255.
struct IntensityRange {
  float low;
  float high;
};

enum NxrLaserStatus : int {
  NXR_LASER_NOT_AT_EITHER_END = 2360,
  NXR_LASER_DOES_NOT_END = 2361,
};

// positionMethod 0 the mean of all band pixels, 1 the median of the per-line
// means. 61 when no pixel is in range.
NXR_API float NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(
    ImageBuffer* image, int grayscaleVariable, IntensityRange range, int positionMethod,
    int* status);
NXR_API float NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(
    ImageBuffer* image, int grayscaleVariable, IntensityRange range, int positionMethod,
    int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(
    ImageBuffer* image, int grayscaleVariable, IntensityRange range, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementLASERProfilingFindPositionOfBreakInVerticalLine(
    ImageBuffer* image, int grayscaleVariable, IntensityRange range, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(ImageBuffer* image,
                                                                            int grayscaleVariable,
                                                                            IntensityRange range,
                                                                            int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(ImageBuffer* image,
                                                                          int grayscaleVariable,
                                                                          IntensityRange range,
                                                                          int* status);
