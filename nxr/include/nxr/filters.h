// Neighbourhood filters working in place: median filters, noise reduction,
// sharpening and the convolution with an N x N mask (N = 3, 5, 7, 9) on each
// colour channel or on the luminance. Pixels nearer to the border than the
// window's half side keep their values.
//
// The fast filters take a caller-owned plane of w x h floats as working
// memory (they allocate nothing) and leave the image's luminance in it.
#pragma once

#include "nxr/types.h"

// Luminance-ordered median of a (2 halfWindow + 1)^2 window (the sample just
// above the middle), chroma of that sample kept; 15 for halfWindow < 1.
NXR_API int NXR_MedianFilter(ImageBuffer* image, int halfWindow);
// 3 x 3: copies the colour of the sixth-darkest window pixel. 15 null plane.
NXR_API int NXR_FastMedianFilter(ImageBuffer* image, int reserved, float* plane);
// greyMode 1: pixels whose four edge neighbours span less than threshold
// become the grey mid value of those neighbours; other modes only fill the plane.
NXR_API int NXR_FastNoiseReductionFilter(ImageBuffer* image, int greyMode, float reserved,
                                         float threshold, float* plane);
NXR_API int NXR_FastImageSharpening(ImageBuffer* image, int greyMode, float strength, float* plane);
NXR_API int NXR_Sharpen(ImageBuffer* image, float strength);

// mask[r][c] weighs the sample at offset (c - (N-1)/2, r - (N-1)/2), not
// flipped. Channel results are limited to 0..255. 20 for a null mask.
NXR_API int NXR_Apply3x3SpatialDomainConvolution(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply5x5SpatialDomainConvolution(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply7x7SpatialDomainConvolution(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply9x9SpatialDomainConvolution(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply3x3SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply5x5SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply7x7SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask);
NXR_API int NXR_Apply9x9SpatialDomainConvolutionOnLuminance(ImageBuffer* image, float** mask);

// Zero-filled N x N masks (row-pointer tables); the destroyers take any
// null mask as nothing to free.
NXR_API float** NXR_Create3x3Mask(int* status);
NXR_API float** NXR_Create5x5Mask(int* status);
NXR_API float** NXR_Create7x7Mask(int* status);
NXR_API float** NXR_Create9x9Mask(int* status);
NXR_API void NXR_Destroy3x3Mask(float** mask, int* status);
NXR_API void NXR_Destroy5x5Mask(float** mask, int* status);
NXR_API void NXR_Destroy7x7Mask(float** mask, int* status);
NXR_API void NXR_Destroy9x9Mask(float** mask, int* status);
