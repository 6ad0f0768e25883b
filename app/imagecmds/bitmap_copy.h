// Copies between an image and a drawing-layer bitmap, for the clipboard and
// the printer: the image library keeps its bitmap to itself, so its pixels
// travel through the packed RGB rows it exports.
#pragma once

#include "nxr/types.h"
#include "platform/gdi.h"

namespace app {

// A new 24-bit bottom-up bitmap with the image's pixels; null when the image
// is unreadable or memory runs out. The caller deletes it.
plat::Bitmap* ImageCmds_ImageToBitmap(ImageBuffer* image);
// A new image with the bitmap's pixels (24 or 32 bits, either row order);
// null when the bitmap is unusable, too small for an image or memory runs out.
ImageBuffer* ImageCmds_BitmapToImage(plat::Bitmap* bitmap);

}  // namespace app
