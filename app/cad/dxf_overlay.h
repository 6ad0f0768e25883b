// The CAD overlay on the image and its translation and rotation, as the rest of
// the program calls it. The CAD Navigator's own operations are in
// cad_navigator.h.
#pragma once

#include "cad/translation_rotation.h"
#include "drawing/cad_drawing.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct ControlSectionSet;

int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int DXFOverlay_IsTranslationRotationWindowOpen();
void DXFOverlay_OutputButton();
void DXFOverlay_RegisterCadNavigatorClass();
void DXFOverlay_UnregisterCadNavigatorClass();
// Lays the shown drawing out for the current image (cad_layout.cpp): 0, also
// at once while another preparation runs; 40 no drawing, 23 no current
// image, the mapping's code, or a layout step's 10 or 89.
int DXFOverlay_PrepareDrawing();
// Re-centres the overlay at the current stage position.
void DXFOverlay_AnchorAtStagePosition();
// Running = 0 without restoring anything (after a drawing is loaded).
void DXFOverlay_ClearAutoAlignRunning();
// 1 while an auto-align of the overlay runs; stage commands wait for it.
int DXFOverlay_IsAutoAlignRunning();
// One pass of a running auto-align on the image being drawn on; the step
// it estimated, applied when a pass ends; 1 when the run must finish now;
// the end of a run, which puts the user's centre of rotation back.
int DXFOverlay_MeasureAutoAlignPass(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections);
int DXFOverlay_IsAutoAlignPassEnd();
void DXFOverlay_ApplyAutoAlignStep();
int DXFOverlay_IsAutoAlignDone();
void DXFOverlay_FinishAutoAlign();
// The centre of rotation of the running auto-align (drawing coordinates).
void DXFOverlay_GetAutoAlignCentre(double centre[2]);
// The auto-align mode (0 XY and rotation, 1 XY only, 2 rotation only, 3 X
// only, 4 Y only): the stored default, and setting both the default and the
// mode runs use, as a drawing's ".APF" file does.
int DXFOverlay_GetDefaultAutoAlignMode();
void DXFOverlay_SetAutoAlignModes(int mode);
// Starts an auto-align run of kind 0 (Auto-Align) or 1 (Fit); asks a
// running one to stop.
void DXFOverlay_StartAutoAlign(int kind);
void DXFOverlay_RequestAutoAlignAbort();
// The kind of the last run (0 Auto-Align, 1 Fit) and the current mode
// (0 XY and rotation, 1 XY, 2 rotation, 3 X, 4 Y).
int DXFOverlay_GetAutoAlignKind();
int DXFOverlay_GetAutoAlignMode();
void DXFOverlay_SetAutoAlignMode(int mode);
// 1 while the user places the centre of rotation with the mouse; the point
// under the mouse (its mirrored twin when mirrored is 1); the marker colour.
int DXFOverlay_IsPlacingRotationCentre();
void DXFOverlay_GetRotationCentreHover(int mirrored, double point[2]);
CadRgb DXFOverlay_GetRotationMarkerColor();
// 1 while the CAD Navigator draws its thumbnail.
int DXFOverlay_IsNavigatorDrawing();
// 1 while the CAD Navigator window is open; closes it.
int DXFOverlay_IsCadNavigatorOpen();
void DXFOverlay_CloseCadNavigator();

// ---- cad_render.cpp ---------------------------------------------------------------
// The next drawing with auto pass/fail on outputs its result; cancelled
// when live video stops and when a program run ends.
void DXFOverlay_RequestResultOutput();
void DXFOverlay_CancelResultOutput();
// 1 while a result output is asked for and no drawing has given it yet.
int DXFOverlay_IsResultOutputRequested();
// 1 while the drawing running on the calling thread outputs its result: a
// result output was requested and the image is no buffer but the last of
// a series.
int DXFOverlay_IsResultOutputDue();
// Draws the shown drawing into the image: 0 (also without drawing while
// another drawing runs or a file is read), 10 no image, 40 no drawing, the
// mapping's code, an auto pass/fail code, or the first failing kind's code.
int DXFOverlay_DrawOverlay(ImageBuffer* image);
// 1 while a thread draws the CAD overlay.
int DXFOverlay_IsDrawingBusy();

// The Overlay Toolbox's presets: the live placement into the crosshair's or
// the second slot (kinds 1; 2 and 23) or into a button (kind 22), and the
// stage-follow offset into a button (kind 22).
void DXFOverlay_StorePlacement(int kind, int button);
void DXFOverlay_StoreStageOffset(int kind, int button);
// The CAD Navigator: whether the user enabled it; enabling opens its
// window while live video runs, disabling closes it.
int DXFOverlay_IsCadNavigatorEnabled();
void DXFOverlay_SetCadNavigatorEnabled(int on);

}  // namespace app
