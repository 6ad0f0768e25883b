// Geometric transforms of whole images: cut-out, flips, resize, rotation by
// any angle or a quarter turn, the rotated copy for cameras mounted at 90
// degrees, and translation. Only the 24-bit pixels are transformed; the
// buffers returned are new (default settings, no tool Structures) and
// belong to the caller.
#pragma once

#include "nxr/types.h"

// The portion's rows follow the coordinate-system flag; 15 for a portion
// that is empty or leaves the image.
NXR_API ImageBuffer* NXR_CutoutImagePortion(ImageBuffer* image, ROI portion, int* status);
NXR_API int NXR_FlipImageLeftToRight(ImageBuffer* image);
NXR_API int NXR_FlipImageTopToBottom(ImageBuffer* image);
// Separable linear interpolation; the corners are kept exactly.
NXR_API ImageBuffer* NXR_ResizeImage(ImageBuffer* image, float scale, int* status);
// Counter-clockwise as displayed, about the centre, into a buffer holding
// the whole rotated picture; interpolation 0 nearest, 1 bilinear.
NXR_API ImageBuffer* NXR_ArbitraryImageRotation(ImageBuffer* image, float angleDegrees,
                                                int interpolation, RgbColor fill, int* status);
NXR_API ImageBuffer* NXR_RotateImageClockwise(ImageBuffer* image, int* status);
NXR_API ImageBuffer* NXR_RotateImageCounterClockwise(ImageBuffer* image, int* status);
// The clockwise quarter turn into a destination h wide and w high (21 otherwise).
NXR_API int NXR_PutImageBufferDataIntoRotatedImageBuffer(ImageBuffer* source,
                                                         ImageBuffer* destination);
// destination(x, y) = source(x + offset.x, y + offset.y), fill elsewhere.
NXR_API int NXR_ImageTranslation(ImageBuffer* destination, ImageBuffer* source,
                                 NXR_POINT_2Di offset, RgbColor fill);
