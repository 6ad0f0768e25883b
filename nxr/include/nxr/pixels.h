// Pixel and colour operations: single pixels (also in the 16-bit plane),
// whole-image fills, channel and grayscale extremes of a region, clamping a
// region's channels and painting a region by grayscale thresholds.
//
// Pixel positions follow the image's coordinate-system flag; ROI records
// are internal rows (row 0 the bottom row of the picture).
#pragma once

#include "nxr/types.h"

// One pixel of the plane of 16-bit samples (10 significant bits each).
struct RgbColor16 { unsigned short R; unsigned short G; unsigned short B; };

struct NXR_RANGE_2Di { int minimum; int maximum; };
struct NXR_RANGE_2Df { float minimum; float maximum; };

enum NxrPixelStatus : int {
  NXR_REGION_OUTSIDE_IMAGE = 44,
};

// 15 for a position outside the image.
NXR_API RgbColor NXR_GetPixelColor(ImageBuffer* image, NXR_POINT_2Di p, int* status);
NXR_API int NXR_SetPixelColor(ImageBuffer* image, NXR_POINT_2Di p, RgbColor c);
// 20 when the image carries no 16-bit plane. Writing also sets the 8-bit
// pixel to the samples shifted right by 2.
NXR_API RgbColor16 NXR_GetExtendedBitDepthPixelColor(ImageBuffer* image, NXR_POINT_2Di p,
                                                     int* status);
NXR_API int NXR_SetExtendedBitDepthPixelColor(ImageBuffer* image, NXR_POINT_2Di p, RgbColor16 c);

NXR_API int NXR_SetImageColor(ImageBuffer* image, RgbColor c);
// Every byte of the rows, padding included.
NXR_API int NXR_BlackOutImage(ImageBuffer* image);
NXR_API int NXR_WhiteOutImage(ImageBuffer* image);

// A portion is an origin and a size of at least two rows, inside the image.
NXR_API NXR_RANGE_2Di NXR_GetMinMaxChannelValuesInImagePortion(ImageBuffer* image,
                                                               NXR_POINT_2Di origin,
                                                               NXR_SIZE_2Di size, int* status);
// Pixels whose red value lies outside [range.minimum, range.maximum] become
// (value, value, value).
NXR_API int NXR_LimitChannelValuesInImagePortion(ImageBuffer* image, NXR_POINT_2Di origin,
                                                 NXR_SIZE_2Di size, NXR_RANGE_2Di range,
                                                 unsigned char value);
// (0, 255) on failure.
NXR_API NXR_RANGE_2Df NXR_GetMinMaxGrayscaleValuesInImagePortion(ImageBuffer* image, ROI region,
                                                                 int grayscaleVariable,
                                                                 int* status);
// Paints the region's pixels whose grayscale value lies in [low, high].
NXR_API int NXR_SetImageColorBasedOnThresholdsInImagePortion(ImageBuffer* image, ROI region,
                                                             int grayscaleVariable,
                                                             NXR_RANGE_2Df thresholds, RgbColor c);
