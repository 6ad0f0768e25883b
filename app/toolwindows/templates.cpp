// The tool windows' templates, registered at start-up.
#include "toolwindows/templates.h"

namespace app {

void ToolWindows_RegisterTemplates() {
  AnnotationToolbox_RegisterTemplates();
}

}  // namespace app
