// Dialog templates of CAD auto pass/fail, file by file.
#include "apf/templates.h"

#include "apf/entity_setup.h"

namespace app {

void APF_RegisterTemplates() {
  APF_RegisterDialogTemplates();
  APF_RegisterToothCheckerTemplates();
  APF_RegisterEntitySetupTemplates();
}

}  // namespace app
