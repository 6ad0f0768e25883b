// Neutral behaviour of the CAD overlay, the live image overlay and CAD auto pass/fail while it is not built.
#include "cad/cad.h"

namespace app {

// Gives the overlay and pass/fail entry points bodies that do nothing, so that their callers need
// no special case. Mouse handlers ignore their arguments and return 0, the window queries answer
// 0, and the remaining functions are empty. No state is kept, so the order of calls doesn't
// matter.
int APF_CrossSectionAnalysisMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int APF_AddControlSectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int APF_AddEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int APF_SelectEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int APF_ControlSectionPickMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
// The constant 0 agrees with the empty close function that follows: there is no window to close.
int APF_IsCrossSectionWindowOpen() { return 0; }
void APF_CloseCrossSectionWindows() {}
int DXFOverlay_IsTranslationRotationWindowOpen() { return 0; }
void DXFOverlay_OutputButton() {}
void DXFOverlayToolbox_Toggle() {}
void LiveImageOverlay_ShowDialog(plat::Instance, plat::Window*) {}
// Registers nothing, which matches the empty unregister function at the end.
void DXFOverlay_RegisterCadNavigatorClass() {}
void DXFOverlayToolbox_SetDefaultCorrespondenceFile() {}
void LiveImageOverlay_InitDefaults() {}
void APF_InitAtStartup() {}
void APF_InitCrossSectionAnalysisDefaults() {}
void APF_RegisterCrossSectionReportClass() {}
void DXFOverlayToolbox_Load() {}
void DXFOverlay_InitAngleConstants() {}
void APF_InitToothCheckerState() {}
void APF_RegisterTolerancesProgressClass() {}
void APF_ShutdownCrossSectionAnalysis() {}
void APF_ShutdownCrossSectionReport() {}
void APF_UnregisterTolerancesProgressClass() {}
void APF_ShutdownToothChecker() {}
void APF_FreeControlSectionSets() {}
// Writes nothing, just as the load function above reads nothing.
void DXFOverlayToolbox_Save() {}
void LiveImageOverlay_FreeImages() {}
void DXFOverlay_UnregisterCadNavigatorClass() {}

}  // namespace app
