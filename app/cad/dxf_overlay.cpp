// Placeholder bodies: auto-align of the overlay, the CAD Navigator and the
// Overlay Toolbox's presets, until they are built.
#include "cad/dxf_overlay.h"

namespace app {

void DXFOverlay_RegisterCadNavigatorClass() {}  // placeholder: does nothing
void DXFOverlay_UnregisterCadNavigatorClass() {}  // placeholder: does nothing

void DXFOverlay_SetAutoAlignRunning(int) {}  // placeholder: does nothing
int DXFOverlay_IsAutoAlignRunning() { return 0; }  // placeholder: no auto-align runs

// Auto-align of the overlay: issue 88.
int DXFOverlay_MeasureAutoAlignPass(ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 0; }  // placeholder: no run to measure (issue 88)
int DXFOverlay_IsAutoAlignPassEnd() { return 1; }  // placeholder: every pass ends at once (issue 88)
void DXFOverlay_ApplyAutoAlignStep() {}  // placeholder: no step to apply (issue 88)
int DXFOverlay_IsAutoAlignDone() { return 1; }  // placeholder: a run is always done (issue 88)
void DXFOverlay_FinishAutoAlign() {}  // placeholder: no run to finish (issue 88)
void DXFOverlay_GetAutoAlignCentre(double centre[2]) { centre[0] = centre[1] = 0; }  // placeholder: the drawing origin (issue 88)
int DXFOverlay_GetDefaultAutoAlignMode() { return 0; }  // placeholder: XY and rotation (issue 88)
void DXFOverlay_SetAutoAlignModes(int) {}  // placeholder: the mode stays XY and rotation (issue 88)
void DXFOverlay_StartAutoAlign(int) {}  // placeholder: no run starts (issue 88)
void DXFOverlay_RequestAutoAlignAbort() {}  // placeholder: no run to abort (issue 88)
int DXFOverlay_GetAutoAlignKind() { return 0; }  // placeholder: Auto-Align (issue 88)
int DXFOverlay_GetAutoAlignMode() { return 0; }  // placeholder: XY and rotation (issue 88)
void DXFOverlay_SetAutoAlignMode(int) {}  // placeholder: the mode stays XY and rotation (issue 88)

int DXFOverlay_IsCadNavigatorDrawing() { return 0; }  // placeholder: the navigator draws no thumbnail (issue 89)
int DXFOverlay_IsCadNavigatorOpen() { return 0; }  // placeholder: the navigator is closed (issue 89)
void DXFOverlay_CloseCadNavigator() {}  // placeholder: the navigator is closed (issue 89)

int DXFOverlay_IsCadNavigatorEnabled() { return 0; }  // placeholder: the navigator is off (issue 89)
void DXFOverlay_SetCadNavigatorEnabled(int) {}  // placeholder: the navigator stays off and closed (issue 89)

}  // namespace app
