// Placeholder bodies: the CAD overlay on the image and its translation and
// rotation, until it is built.
#include "cad/dxf_overlay.h"

namespace app {

int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int DXFOverlay_IsTranslationRotationWindowOpen() { return 0; }  // placeholder: not open
void DXFOverlay_OutputButton() {}  // placeholder: does nothing
void DXFOverlay_RegisterCadNavigatorClass() {}  // placeholder: does nothing
void DXFOverlay_InitAngleConstants() {}  // placeholder: does nothing
void DXFOverlay_UnregisterCadNavigatorClass() {}  // placeholder: does nothing

void DXFOverlay_AnchorAtStagePosition() {}  // placeholder: does nothing
void DXFOverlay_SetAutoAlignRunning(int) {}  // placeholder: does nothing
int DXFOverlay_IsAutoAlignRunning() { return 0; }  // placeholder: no auto-align runs

// Auto-align of the overlay: issue 88.
int DXFOverlay_MeasureAutoAlignPass(ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 0; }  // placeholder: no run to measure (issue 88)
int DXFOverlay_IsAutoAlignPassEnd() { return 1; }  // placeholder: every pass ends at once (issue 88)
void DXFOverlay_ApplyAutoAlignStep() {}  // placeholder: no step to apply (issue 88)
int DXFOverlay_IsAutoAlignDone() { return 1; }  // placeholder: a run is always done (issue 88)
void DXFOverlay_FinishAutoAlign() {}  // placeholder: no run to finish (issue 88)
void DXFOverlay_GetAutoAlignCentre(double centre[2]) { centre[0] = centre[1] = 0; }  // placeholder: the drawing origin (issue 88)

// The Translation / Rotation window's centre placing and marker colour.
int DXFOverlay_IsPlacingRotationCentre() { return 0; }  // placeholder: the centre is not being placed
void DXFOverlay_GetRotationCentreHover(int, double point[2]) { point[0] = point[1] = 0; }  // placeholder: the drawing origin
CadRgb DXFOverlay_GetRotationMarkerColor() { return CadRgb{0, 0, 0}; }  // placeholder: black, the colour a new setup starts with

int DXFOverlay_IsCadNavigatorDrawing() { return 0; }  // placeholder: the navigator draws no thumbnail (issue 89)

int DXFOverlay_IsCadNavigatorEnabled() { return 0; }  // placeholder: the navigator is off (issue 89)
void DXFOverlay_SetCadNavigatorEnabled(int) {}  // placeholder: the navigator stays off and closed (issue 89)

}  // namespace app
