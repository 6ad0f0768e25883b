// The folder's registration at start-up (register.h).
#include "imagesteps/register.h"

#include "imagesteps/kinds.h"

namespace app {

void ImageSteps_Register() {
  ImageSteps_RegisterKinds();
}

}  // namespace app
