// Dialog templates of motion control, file by file.
#include "motion/templates.h"

namespace app {

void MotionControl_RegisterTemplates() {
  MotionControl_RegisterSequenceDialogTemplates();
}

}  // namespace app
