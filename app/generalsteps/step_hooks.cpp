// Placeholder bodies: the general and device steps' hooks, until they are built.
#include "generalsteps/step_hooks.h"

#include "toolbox/kind_selector.h"

namespace app {

int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void ProgTbxStep_ShowLaserAutoFocusSettings(plat::Window*) {}  // placeholder: does nothing
int ProgTbxStep_ShowCoordinateSystemSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 39); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowDatumsSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 42); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowClockingSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 47); }  // placeholder: says the settings are not available, posts nothing

}  // namespace app
