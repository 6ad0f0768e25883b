// Placeholder bodies: the motorized zoom and focus lens, until it is built.
#include "motion/motorized_optics.h"

#include "common/menu_state.h"
#include "motion/ids.h"

namespace app {

int MotorizedOptics_IsConfigured() { return 0; }  // placeholder: not configured
void MotorizedOptics_ToggleWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
int MotorizedOptics_ReadConfig() { return 1; }  // placeholder: succeeds, nothing to do
void MotorizedOptics_Initialize(plat::Window*, plat::Instance) {}  // placeholder: does nothing
void MotorizedOptics_RestoreStartupPosition() {}  // placeholder: does nothing
void MotorizedOptics_InitializeMenu() {  // placeholder: greys its command, no motorized optics are configured
  App_EnableMenuCommand(kCmdZoomFocus, false);
}
void MotorizedOptics_Shutdown(plat::Window*, plat::Instance) {}  // placeholder: does nothing
plat::Window* MotorizedOptics_GetWindow() { return nullptr; }  // placeholder: the window is closed

}  // namespace app
