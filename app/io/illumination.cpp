// Placeholder bodies: computer-controlled illumination, until it is built.
#include "io/illumination.h"

#include "common/menu_state.h"
#include "io/ids.h"

namespace app {

int IlluminationConfigured() { return 0; }  // placeholder: not configured
void CCI_ToggleWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
int CCI_Initialize(plat::Window*, plat::Instance) { return 1; }  // placeholder: succeeds, nothing to do
void CCI_Shutdown(plat::Window*, plat::Instance) {}  // placeholder: does nothing
void CCI_InitializeMenu() {  // placeholder: greys its command, no illumination is configured
  App_EnableMenuCommand(kCmdIllumination, false);
}

void CCI_GetIntensities(float intensities[12]) {  // placeholder: every intensity is 0
  for (int i = 0; i < 12; ++i) intensities[i] = 0.0f;
}
}  // namespace app
