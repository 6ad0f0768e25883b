// Whole-image enhancement and the pixel-wise arithmetic of images: edge
// map, brightness, contrast, colour and flat-field correction, conversion to
// grey, sums, differences, quotients, extrema, matting and averaging.
//
// Every operation works on every pixel, in place on the image it writes
// (except NXR_ImageDivisionf, which returns a new array). Channel results
// are truncated toward zero.
#pragma once

#include "nxr/types.h"

// Grey image of the gradient magnitude; normalize 1 scales the strongest
// magnitude to 255. 40 bad grayscale variable, 15 bad operator, 5.
NXR_API int NXR_ComputeEdgeMap(ImageBuffer* image, int grayscaleVariable, int edgeOperator,
                               int normalize);
// Luminance + offset, keeping each pixel's chroma.
NXR_API int NXR_AdjustBrightness(ImageBuffer* image, float offset);
// Luminance x factor, keeping chroma; 15 for a negative factor.
NXR_API int NXR_AdjustContrast(ImageBuffer* image, float factor);
// Red, green and blue gains; 15 when one is negative, 20 null gains.
NXR_API int NXR_ColorCorrection(ImageBuffer* image, const float factors[3]);
// Evens out illumination: luminance x (image mean / local mean over a
// (2 halfWindow + 1)^2 window). 15 for halfWindow <= 0; 5.
NXR_API int NXR_FlatFieldCorrection(ImageBuffer* image, int halfWindow);
NXR_API int NXR_TransformToGrayscale(ImageBuffer* image, int grayscaleVariable);

// Per channel byte; the result may be one of the operands. 20 null, 90 sizes.
NXR_API int NXR_ImageAddition(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b);
NXR_API int NXR_ImageDifference(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b);
NXR_API int NXR_ImageDifferenceInPlace(ImageBuffer* a, ImageBuffer* b);
// a / b, or the low eight bits of fill where b is 0.
NXR_API int NXR_ImageDivision(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b, int fill);
NXR_API int NXR_ImageMaximum(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b);
NXR_API int NXR_ImageMinimum(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b);
// a - b where a > b, else 0.
NXR_API int NXR_ImageSubtraction(ImageBuffer* result, ImageBuffer* a, ImageBuffer* b);
// w x h x 3 floats (red, green, blue; bottom row first) of a / b, fill where
// b is 0; the 16-bit planes when both images carry them. Free with free().
NXR_API float* NXR_ImageDivisionf(ImageBuffer* a, ImageBuffer* b, float fill, int* status);

// Target pixels whose source pixel is the key colour take the key colour.
NXR_API int NXR_Matte(ImageBuffer* target, const RgbColor* key, ImageBuffer* source);
// Target pixels take the overlay pixel wherever it is not the key colour.
NXR_API int NXR_SuperimposeImageWithMatte(ImageBuffer* overlay, const RgbColor* key,
                                          ImageBuffer* target);

// Mean of count images of the result's size, per channel byte.
NXR_API int NXR_ImageAveraging(ImageBuffer** images, int count, ImageBuffer* result);
