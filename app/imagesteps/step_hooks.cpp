// Placeholder bodies: the image-analysis steps' hooks, until they are built.
#include "imagesteps/step_hooks.h"

#include "toolbox/kind_selector.h"

namespace app {


int ProgTbxStep_ShowImageOverlaySettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 36); }  // placeholder: says the settings are not available, posts nothing

}  // namespace app
