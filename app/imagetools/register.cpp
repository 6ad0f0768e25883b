// The folder's registration at start-up (register.h).
#include "imagetools/register.h"

namespace app {

void ImageTools_Register() {
  ImageTools_RegisterCommands();
  HorizontalProfile_RegisterOverlayRow();
  ImageGeometry_RegisterOverlayRow();
  Magnifier_RegisterOverlayRow();
  VerticalProfile_RegisterOverlayRow();
}

}  // namespace app
