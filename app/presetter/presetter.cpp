// Placeholder bodies: the parts of the tool presetter not built yet (the
// tool check and its debug images).
#include "presetter/presetter.h"

namespace app {

int QNPS_IsToolCheckInProgress() { return 0; }  // placeholder: no tool is being checked
void QNPS_CheckTool(plat::Window*, int) {}  // placeholder: nothing is scanned (unreachable without a tool shape)
void QNPS_EnableDebugImages() {}  // placeholder: there is no tool check to take debug images

}  // namespace app
