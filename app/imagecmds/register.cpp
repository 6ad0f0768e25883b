// The folder's registration at start-up (register.h).
#include "imagecmds/register.h"

namespace app {

void ImageCmds_Register() {
  ImageCmds_RegisterCommands();
}

}  // namespace app
