// Neutral behaviour of the tool presetter while it is not built.
#include "presetter/presetter.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void QNPS_ShowMachineManagerDialog() {}
void QNPS_ShowNewToolsetDialog() {}
int QNPS_IsCheckToolsetWindowOpen() { return 0; }
int QNPS_Startup() { return 1; }
void QNPS_EnableMenuItems() {}
void QNPS_Shutdown() {}
void QNPS_RegisterMemoryAllocationNotificationClass() {}
void QNPS_RegisterCalculationsNotificationClass() {}
void QNPS_RegisterEccentricityViewClass() {}
void QNPS_RegisterUnfoldedViewClass() {}
void QNPS_UnregisterWindowClasses() {}

}  // namespace app
