// Dialog templates of CAD auto pass/fail, file by file.
#include "apf/templates.h"

namespace app {

void APF_RegisterTemplates() {
  APF_RegisterDialogTemplates();
  APF_RegisterToothCheckerTemplates();
}

}  // namespace app
