// The folder's registration at start-up (register.h).
#include "apf/register.h"

#include "apf/program_hooks.h"

namespace app {

// Runs ten registration functions in turn and keeps no state itself; the last one,
// APF_RegisterFrameHooks, makes every new frame request both evaluations.
void Apf_Register() {
  APF_RegisterUnitsPrelude();
  APF_RegisterMotionWindowHooks();
  APF_RegisterCrossSectionAnalysisRow();
  APF_RegisterCrossSectionReportRow();
  APF_RegisterReportZoomListener();
  APF_RegisterControlSectionSetupRow();
  APF_RegisterMouseModeQuery();
  APF_RegisterEntitySetupRow();
  APF_RegisterOverlayHooks();
  APF_RegisterFrameHooks();
}

}  // namespace app
