/*
 * Keeps one pointer, null at first, and returns it by reference for replacing.
 */
#include "imagecmds/current_image.h"

namespace app {

ImageBuffer*& App_CurrentImage() {
  static ImageBuffer* image = nullptr;
  return image;
}

}  // namespace app
