// The image commands of the Tools menu, as the rest of the program calls it. Until it is
// built nothing is computed; each body in image_command.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void ImageCommand_EdgeMap();

}  // namespace app
