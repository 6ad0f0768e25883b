// Placeholder bodies: the general and device steps' hooks, until they are built.
#include "generalsteps/step_hooks.h"

#include "toolbox/kind_selector.h"

namespace app {

int ProgTbxStep_ShowPartReorientationSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 44); }  // placeholder: says the settings are not available, posts nothing
int ProgTbxStep_ShowMinMaxToolSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 45); }  // placeholder: says the settings are not available, posts nothing

}  // namespace app
