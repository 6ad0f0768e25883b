// The image buffer: creation, destruction, duplication and copying (with the
// tool families' structures), raw pixel access, the bit-depth flag and the
// coordinate-system flag.
//
// Pixels live in a bottom-up 24-bit bitmap: memory row 0 is the bottom row of
// the picture, each pixel blue, green, red, rows padded to 4 bytes.
#pragma once

#include "nxr/types.h"

// Width and height at least 4; status 0, 1, 5 or 15.
NXR_API ImageBuffer* NXR_CreateImageBuffer(int width, int height, int* status);
// Same size, bit-depth flag and settings as the model; black, no tool structures.
NXR_API ImageBuffer* NXR_CreateCompatibleImageBuffer(ImageBuffer* model, int* status);
// A full copy: pixels, extended plane, settings and every tool structure;
// its coordinate-system flag is 0.
NXR_API ImageBuffer* NXR_DuplicateImageBuffer(ImageBuffer* source, int* status);
NXR_API int NXR_DestroyImageBuffer(ImageBuffer* image);

// Pixels (and extended plane) between images of equal size and bit depth.
NXR_API int NXR_CopyImage(ImageBuffer* destination, ImageBuffer* source);
// Makes the destination what NXR_DuplicateImageBuffer(source) would return;
// the destination handle stays valid.
NXR_API int NXR_CopyImageBuffer(ImageBuffer* destination, ImageBuffer* source);
// Copies a block of size.width x size.height pixels (height at least 2).
NXR_API int NXR_CopyImagePortion(ImageBuffer* destination, ImageBuffer* source,
                                 NXR_POINT_2Di destinationOrigin, NXR_POINT_2Di sourceOrigin,
                                 NXR_SIZE_2Di size);

NXR_API int NXR_GetImageWidth(ImageBuffer* image, int* status);
NXR_API int NXR_GetImageHeight(ImageBuffer* image, int* status);

// 1 while the image carries a plane of 16-bit samples beside its bitmap.
NXR_API int NXR_GetImageBitDepthFlag(ImageBuffer* image, int* status);
NXR_API int NXR_SetImageBitDepthFlag(ImageBuffer* image, int flag);

// Packed R, G, B bytes, the bottom row of the picture first, no padding.
NXR_API int NXR_GetImageData(ImageBuffer* image, unsigned char* destination, int width,
                             int height);
NXR_API int NXR_SetImageData(ImageBuffer* image, const unsigned char* source, int width,
                             int height);

// Padding bytes after 3 * width bytes of a row, and the whole row stride.
NXR_API int NXR_GetBitmapPaddingExportFunction(int width, int* status);
NXR_API int NXR_GetImageRowWidthExportFunction(int* width, int* status);

// 0: origin bottom-left, y up (image row y is memory row y);
// 1: origin top-left, y down (image row y is memory row height - 1 - y).
NXR_API int NXR_GetImageCoordinateSystemFlag(ImageBuffer* image, int* status);
NXR_API int NXR_SetImageCoordinateSystemFlag(ImageBuffer* image, int flag);
