// Printing the current image, as the rest of the program calls it. Until it is
// built nothing is printed; each body in image_print.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void ImagePrint_PrintCurrentImage();

}  // namespace app
