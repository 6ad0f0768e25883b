// Showing images in windows: the image's bitmap, or a rectangle of it, copied
// to a window's client area one to one or stretched, and to the whole screen.
//
// Coordinates are device coordinates: x from the left, y from the top of the
// picture; the image's coordinate-system flag is not used.
#pragma once

#include "nxr/types.h"

NXR_API int NXR_DisplayImage(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di destination);
NXR_API int NXR_DisplayImagePortion(plat::Window* window, ImageBuffer* image,
                                    NXR_POINT_2Di destination, NXR_POINT_2Di sourceOrigin,
                                    NXR_SIZE_2Di size);
NXR_API int NXR_DisplayStretchedImage(plat::Window* window, ImageBuffer* image,
                                      NXR_POINT_2Di destination, NXR_SIZE_2Di destinationSize);
// 15 (nothing drawn) when the source rectangle reaches past the image.
NXR_API int NXR_DisplayStretchedImagePortion(plat::Window* window, ImageBuffer* image,
                                             NXR_POINT_2Di destination,
                                             NXR_SIZE_2Di destinationSize,
                                             NXR_POINT_2Di sourceOrigin, NXR_SIZE_2Di sourceSize);
// Black screen with the image stretched to fit, centred. The window is not used.
NXR_API int NXR_DisplayImageToFullScreen(plat::Window* window, ImageBuffer* image);
