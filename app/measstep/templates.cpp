// Dialog and menu templates of the Measurement step, file by file.
#include "measstep/templates.h"

namespace app {

void MeasStep_RegisterTemplates() {
  MeasStep_RegisterPageCableTemplates();
  MeasStep_RegisterPageCalipersTemplates();
  MeasStep_RegisterPageCircleTemplates();
  MeasStep_RegisterPageGeneralTemplates();
  MeasStep_RegisterPageLaserTemplates();
  MeasStep_RegisterPageLineTemplates();
  MeasStep_RegisterPageMarkersTemplates();
  MeasStep_RegisterPageMiscellaneousTemplates();
  MeasStep_RegisterPageThreadsTemplates();
  MeasStep_RegisterPageTraceWidthTemplates();
  MeasStep_RegisterPageTruePositionTemplates();
  MeasStep_RegisterSetupLinesTemplates();
}

}  // namespace app
