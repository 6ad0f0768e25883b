// The one-shot image commands of the Tools menu.
#pragma once

#include "platform/window.h"

namespace app {

// Command 8200: the current image becomes the grey map of its luminance's
// Sobel gradient magnitude, the strongest edge at 255; Undo brings it back.
void ImageCommand_EdgeMap();

}  // namespace app
