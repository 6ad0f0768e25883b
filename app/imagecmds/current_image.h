// The main program's one current image, shown by the display hub. Whoever
// replaces it destroys the old one. GUI thread.
#pragma once

struct ImageBuffer;

namespace app {

ImageBuffer*& App_CurrentImage();

}  // namespace app
