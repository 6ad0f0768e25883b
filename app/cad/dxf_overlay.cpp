// Placeholder bodies: the CAD Navigator, until it is built.
#include "cad/dxf_overlay.h"

namespace app {

void DXFOverlay_RegisterCadNavigatorClass() {}  // placeholder: does nothing
void DXFOverlay_UnregisterCadNavigatorClass() {}  // placeholder: does nothing

int DXFOverlay_IsCadNavigatorDrawing() { return 0; }  // placeholder: the navigator draws no thumbnail (issue 89)
int DXFOverlay_IsCadNavigatorOpen() { return 0; }  // placeholder: the navigator is closed (issue 89)
void DXFOverlay_CloseCadNavigator() {}  // placeholder: the navigator is closed (issue 89)

int DXFOverlay_IsCadNavigatorEnabled() { return 0; }  // placeholder: the navigator is off (issue 89)
void DXFOverlay_SetCadNavigatorEnabled(int) {}  // placeholder: the navigator stays off and closed (issue 89)

}  // namespace app
