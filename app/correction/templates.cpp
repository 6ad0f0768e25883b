// Dialog and menu templates of the image correction (distortion, dead pixels,
// focus meter), file by file.
#include "correction/templates.h"

namespace app {

void Correction_RegisterTemplates() {
  Correction_RegisterDialogTemplates();
  Correction_RegisterFocusMeterTemplates();
}

}  // namespace app
