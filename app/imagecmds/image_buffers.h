// The ten numbered image buffers, as the rest of the program calls it. Until it is
// built no numbered buffer is kept; each body in image_buffers.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void ImageBuffer_ClearTable();
void ImageBuffer_FreeAll();

}  // namespace app
