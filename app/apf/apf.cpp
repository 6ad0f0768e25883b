// Placeholder bodies: CAD auto pass/fail: control sections, entities, cross-
// section analysis and reports, until it is built.
#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_setup.h"

namespace app {

int APF_CrossSectionAnalysisMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int APF_IsCrossSectionWindowOpen() { return 0; }  // placeholder: not open
void APF_CloseCrossSectionWindows() {}  // placeholder: does nothing
void APF_InitCrossSectionAnalysisDefaults() {}  // placeholder: does nothing
void APF_RegisterCrossSectionReportClass() {}  // placeholder: does nothing
void APF_RegisterTolerancesProgressClass() {}  // placeholder: does nothing
void APF_ShutdownCrossSectionAnalysis() {}  // placeholder: does nothing
void APF_ShutdownCrossSectionReport() {}  // placeholder: does nothing
void APF_UnregisterTolerancesProgressClass() {}  // placeholder: does nothing

// Cross-section analysis and report: issue 95.
void APF_ToggleCrossSectionAnalysis(plat::Window*) {}  // placeholder: the analysis window does not open (issue 95)
void APF_ToggleCrossSectionReport() {}  // placeholder: the report does not open (issue 95)
// Bands from the tolerance drawings: issue 94.
int APF_CreateControlSectionsOverAllEntities(plat::Window*, EntityPassFailData*) { return 0; }  // placeholder: adds no control section (issue 94)
int APF_ComputeBandsForAllEntities(EntityPassFailData*, const CadDrawing*, const CadDrawing*, const CadDrawing*) { return 0; }  // placeholder: computes no band (issue 94)
int APF_ComputeToleranceBandsFromCad() { return 0; }  // placeholder: computes no band (issue 94)
void APF_RederiveCadBandEndPoints(EntityPassFailData*) {}  // placeholder: the band ends stay where they were (issue 94)

}  // namespace app
