// Placeholder bodies: printing the current image, until it is built.
#include "imagetools/image_print.h"

namespace app {

void ImagePrint_PrintCurrentImage() {}  // placeholder: does nothing

}  // namespace app
