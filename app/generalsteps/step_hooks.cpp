// Placeholder bodies: the general and device steps' hooks, until they are built.
#include "generalsteps/step_hooks.h"

namespace app {

int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void ProgTbxStep_CreateManualAssistWindow() {}  // placeholder: does nothing

}  // namespace app
