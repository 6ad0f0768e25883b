// Placeholder bodies: the overlay toolbox window, until it is built.
#include "cad/dxf_overlay_toolbox.h"

namespace app {

void DXFOverlayToolbox_Toggle() {}  // placeholder: does nothing
void DXFOverlayToolbox_SetDefaultCorrespondenceFile() {}  // placeholder: does nothing
void DXFOverlayToolbox_Load() {}  // placeholder: does nothing
void DXFOverlayToolbox_Save() {}  // placeholder: does nothing
void DXFOverlayToolbox_SetActiveButton(int) {}  // placeholder: the window is closed, no button is active
void DXFOverlayToolbox_RefreshMirrorCheckbox() {}  // placeholder: the window is closed

}  // namespace app
