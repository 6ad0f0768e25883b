// Placeholder bodies: CAD auto pass/fail: the tolerance bands from the
// tolerance drawings, until they are built.
#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_setup.h"

namespace app {

void APF_RegisterTolerancesProgressClass() {}  // placeholder: does nothing
void APF_UnregisterTolerancesProgressClass() {}  // placeholder: does nothing

// Bands from the tolerance drawings: issue 94.
int APF_CreateControlSectionsOverAllEntities(plat::Window*, EntityPassFailData*) { return 0; }  // placeholder: adds no control section (issue 94)
int APF_ComputeBandsForAllEntities(EntityPassFailData*, const CadDrawing*, const CadDrawing*, const CadDrawing*) { return 0; }  // placeholder: computes no band (issue 94)
int APF_ComputeToleranceBandsFromCad() { return 0; }  // placeholder: computes no band (issue 94)
void APF_RederiveCadBandEndPoints(EntityPassFailData*) {}  // placeholder: the band ends stay where they were (issue 94)

}  // namespace app
