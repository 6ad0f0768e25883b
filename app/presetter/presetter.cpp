// Placeholder bodies: the tool presetter, until it is built.
#include "presetter/presetter.h"

#include "common/menu_state.h"
#include "presetter/ids.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void QNPS_ShowMachineManagerDialog() {}  // placeholder: does nothing
void QNPS_ShowNewToolsetDialog() {}  // placeholder: does nothing
int QNPS_IsCheckToolsetWindowOpen() { return 0; }  // placeholder: not open
int QNPS_IsToolCheckInProgress() { return 0; }  // placeholder: no tool is being checked
int QNPS_Startup() { return 1; }  // placeholder: succeeds, nothing to do
void QNPS_EnableMenuItems() {  // placeholder: greys its command, the presetter is not present
  App_EnableMenuCommand(kCmdMachineManager, false);
}
void QNPS_Shutdown() {}  // placeholder: does nothing
void QNPS_RegisterMemoryAllocationNotificationClass() {}  // placeholder: does nothing
void QNPS_RegisterCalculationsNotificationClass() {}  // placeholder: does nothing
void QNPS_RegisterEccentricityViewClass() {}  // placeholder: does nothing
void QNPS_RegisterUnfoldedViewClass() {}  // placeholder: does nothing
void QNPS_UnregisterWindowClasses() {}  // placeholder: does nothing
void QNPS_DrawMaterial(ImageBuffer*) {}  // placeholder: no tool shape is defined, draws nothing
int QNPS_IsToolShapeDefined() { return 0; }  // placeholder: no tool shape is defined

}  // namespace app
