// Placeholder bodies: the ten numbered image buffers, until it is built.
#include "imagecmds/image_buffers.h"

namespace app {

void ImageBuffer_ClearTable() {}  // placeholder: does nothing
void ImageBuffer_FreeAll() {}  // placeholder: does nothing

}  // namespace app
