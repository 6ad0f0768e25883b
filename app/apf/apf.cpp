// Placeholder bodies: CAD auto pass/fail: control sections, entities, cross-
// section analysis and reports, until it is built.
#include "apf/apf.h"

namespace app {

int APF_CrossSectionAnalysisMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_AddControlSectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_AddEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_SelectEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_ControlSectionPickMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_IsCrossSectionWindowOpen() { return 0; }  // placeholder: not open
void APF_CloseCrossSectionWindows() {}  // placeholder: does nothing
void APF_InitAtStartup() {}  // placeholder: does nothing
void APF_InitCrossSectionAnalysisDefaults() {}  // placeholder: does nothing
void APF_RegisterCrossSectionReportClass() {}  // placeholder: does nothing
void APF_InitToothCheckerState() {}  // placeholder: does nothing
void APF_RegisterTolerancesProgressClass() {}  // placeholder: does nothing
void APF_ShutdownCrossSectionAnalysis() {}  // placeholder: does nothing
void APF_ShutdownCrossSectionReport() {}  // placeholder: does nothing
void APF_UnregisterTolerancesProgressClass() {}  // placeholder: does nothing
void APF_ShutdownToothChecker() {}  // placeholder: does nothing
void APF_FreeControlSectionSets() {}  // placeholder: does nothing

void APF_LoadControlSectionsForDrawing(plat::Window*, const char16_t*) {}  // placeholder: does nothing
void APF_LoadEntityDataForDrawing(plat::Window*, const char16_t*, const CadDrawing*) {}  // placeholder: does nothing
void APF_ClearTolerancesReadIn() {}  // placeholder: does nothing

int APF_IsEnabled() { return 0; }  // placeholder: auto pass/fail is off
void APF_SetEnabled(int) {}  // placeholder: auto pass/fail stays off
int APF_HasEntityData() { return 0; }  // placeholder: no entity data
void APF_RebuildEntityCrossSections() {}  // placeholder: no entity data, nothing to rebuild

}  // namespace app
