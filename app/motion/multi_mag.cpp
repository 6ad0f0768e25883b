// Placeholder bodies: the multi-magnification lens, until it is built.
#include "motion/multi_mag.h"

#include "common/menu_state.h"
#include "motion/ids.h"

namespace app {

void MultiMag_ToggleWindow() {}  // placeholder: does nothing
int MultiMag_Initialize() { return 1; }  // placeholder: succeeds, nothing to do
void MultiMag_InitializeMenu() {  // placeholder: greys its command, no multi-magnification lens is configured
  App_EnableMenuCommand(kCmdMultiMag, false);
}
void MultiMag_Shutdown() {}  // placeholder: does nothing
void MultiMag_RefreshFromEncoder() {}  // placeholder: no lens is configured, nothing to read
int MultiMag_IsLensControlEnabled() { return 0; }  // placeholder: no lens is configured
int MultiMag_LensAxisIndex() { return 3; }  // placeholder: the default lens axis, never used while no lens is configured

}  // namespace app
