// Dialog and menu templates of the Program Toolbox, file by file.
#include "runtime/templates.h"

namespace app {

void ProgTbx_RegisterTemplates() {
  ProgTbx_RegisterDialogTemplates();
  ProgTbx_RegisterKindSelectorTemplates();
  ProgTbx_RegisterOptionsTemplates();
  ProgTbx_RegisterSettingsTemplates();
  ProgTbx_RegisterToolboxWindowTemplates();
}

}  // namespace app
