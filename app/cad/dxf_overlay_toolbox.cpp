// Placeholder bodies: the overlay toolbox window, until it is built.
#include "cad/dxf_overlay_toolbox.h"

namespace app {

void DXFOverlayToolbox_Toggle() {}  // placeholder: does nothing
void DXFOverlayToolbox_SetDefaultCorrespondenceFile() {}  // placeholder: does nothing
void DXFOverlayToolbox_Load() {}  // placeholder: does nothing
void DXFOverlayToolbox_Save() {}  // placeholder: does nothing
void DXFOverlayToolbox_SetActiveButton(int) {}  // placeholder: the window is closed, no button is active
void DXFOverlayToolbox_RefreshMirrorCheckbox() {}  // placeholder: the window is closed
int DXFOverlayToolbox_GetActiveButton() { return -1; }  // placeholder: no button is active (issue 85)
int DXFOverlayToolbox_GetPinnedLoadIndex() { return -1; }  // placeholder: no pinned button asked for a drawing (issue 85)
void DXFOverlayToolbox_SetButton(const char16_t*, int, const char*, int, int, int, int, int) {}  // placeholder: no button is stored (issue 85)
void DXFOverlayToolbox_EnableAutoPassFailButton(int) {}  // placeholder: the window is closed (issue 90)

}  // namespace app
