// Placeholder bodies: the overlay toolbox window, until it is built (its
// presets and files are overlay_toolbox_presets.cpp and overlay_toolbox_file.cpp).
#include "cad/dxf_overlay_toolbox.h"

namespace app {

void DXFOverlayToolbox_Toggle() {}  // placeholder: does nothing
void DXFOverlayToolbox_EnableAutoPassFailButton(int) {}  // placeholder: the window is closed (issue 90)
void DXFOverlayToolbox_RefreshCadNavigatorCheck() {}  // placeholder: the window is closed (issue 90)

}  // namespace app
