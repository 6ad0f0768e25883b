// Placeholder bodies: the image commands of the Tools menu, until it is built.
#include "imagecmds/image_command.h"

namespace app {

void ImageCommand_EdgeMap() {}  // placeholder: does nothing

}  // namespace app
