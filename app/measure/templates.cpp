// Dialog and menu templates of the measurement mode, file by file.
#include "measure/templates.h"

namespace app {

void Measure_RegisterTemplates() {
  Measure_RegisterAdditionalSetupTemplates();
  Measure_RegisterAreaToolTemplates();
  Measure_RegisterConfirmTemplates();
  Measure_RegisterDialogTemplates();
}

}  // namespace app
