// The CAD Navigator: a tool window with the whole shown drawing as a
// thumbnail and the camera's field of view as a rectangle on it; a click
// brings that point of the drawing to the image centre by shifting the
// overlay or by moving the stage. Its menu shows the drawing's entity
// counts and its own line settings.
//
// cad_navigator.cpp       state, opening and closing, refresh, the click
// cad_navigator_draw.cpp  the thumbnail mapping and its drawers
// cad_navigator_dialogs.cpp  "CAD File Info..." and "Settings"
//
// Threads: everything runs on the GUI thread (the window procedure and the
// refresh timer on the main window). The live-video thread reads only the
// drawing flag; the thumbnail and the overlay drawing exclude each other
// through the drawing lock (cad_layout.h), which the thumbnail only tries.
// Enabling, opening and closing come from the GUI thread; the open, closing
// and drawing flags are atomics.
#pragma once

#include <cstdint>

#include "drawing/cad_drawing.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kNavTargetOverlay = 0, kNavTargetPart = 1;
inline constexpr int kNavLineSolid = 0, kNavLineDashed = 1, kNavLineDotted = 2;

// The navigator's own pen, kept in the complete setup.
struct CadNavigatorLineSettings {
  std::int32_t width = 1;  // pixels, at least 1
  std::int32_t style = kNavLineSolid;
  CadRgb color{0, 0, 0};
  std::int32_t cadLineStyles = 0;  // entity line types where the file gives them
  std::int32_t cadColors = 0;      // entity colours where the file gives them
};

// The line settings' start values (start-up, after the class is registered).
void DXFOverlay_InitNavigatorDefaults();
CadNavigatorLineSettings DXFOverlay_GetNavigatorLineSettings();
// A width below 1 becomes 1.
void DXFOverlay_SetNavigatorLineSettings(const CadNavigatorLineSettings& settings);
// What a click moves: kNavTargetOverlay or kNavTargetPart.
int DXFOverlay_GetNavigatorClickTarget();
void DXFOverlay_SetNavigatorClickTarget(int target);

int DXFOverlay_CanOpenCadNavigator(int liveOnly);
void DXFOverlay_OpenCadNavigator(int liveOnly);
// Live video's stop: closes an open navigator unless the CAD Auto Pass/Fail
// Settings dialog is open.
void DXFOverlay_CloseCadNavigatorWithLiveVideo();
// The window (null while closed) and its thumbnail image (null while closed).
plat::Window* DXFOverlay_GetCadNavigatorWindow();
ImageBuffer* DXFOverlay_GetNavigatorThumbnail();
// Redraws and shows the thumbnail; skipped (the next tick redraws) while an
// overlay drawing or a preparation holds the drawing lock.
void DXFOverlay_RefreshNavigator();
// The width typed in the settings: its first character only, as a digit;
// below 1 (or no digit) gives 1.
int DXFOverlay_ParseNavigatorWidth(const char* text);

// A left click at client position (x, y) of the navigator window.
void DXFOverlay_NavigatorClick(plat::Window* window, int x, int y);

// ---- the thumbnail (cad_navigator_draw.cpp) ------------------------------------------

// The thumbnail mapping of the last fit: view centre (rotated drawing
// coordinates), thumbnail centre (pixels) and the scale (pixels per
// drawing unit, equal in x and y).
struct NavigatorMapping {
  double viewCentreX = 0, viewCentreY = 0;
  double thumbCentreX = 0, thumbCentreY = 0;
  double scaleX = 1, scaleY = 1;
};
NavigatorMapping DXFOverlay_GetNavigatorMapping();

// 0; 0 without drawing while a DXF file is being read; 10 no image; 40 no
// drawing; the mapping's code or the first failing drawer's code.
int DXFOverlay_DrawNavigatorThumbnail(ImageBuffer* thumbnail);
// 0; 100 a missing argument; 84 the thumbnail's size unreadable.
int DXFOverlay_FitNavigatorView(ImageBuffer* thumbnail, const CadDrawing* drawing);
// 0; 84 no drawing. `rotate` 1 turns the point by the overlay rotation first.
int DXFOverlay_NavigatorPointToThumbnail(const CadDrawing* drawing, double point[2], int rotate);
// 0; 84 no drawing; the point stays as it is when a scale is below 1e-10.
// The result is in rotated drawing coordinates.
int DXFOverlay_ThumbnailPointToNavigator(const CadDrawing* drawing, double point[2]);
// The camera's field of view in rotated drawing coordinates (minimum x,
// minimum y, maximum x, maximum y) and its centre, from the calling
// thread's last mapping setup of the current image.
void DXFOverlay_GetCameraViewRect(float rect[4], const CadDrawing* drawing, double centre[2]);

// The drawers, each 0 or its failure code (10 a missing argument).
inline constexpr int kNavLinesFailed = 80, kNavCirclesFailed = 81, kNavSplineVectorFailed = 85,
                     kNavTextsFailed = 88, kNavTextFontUnreadable = 89, kNavMTextsFailed = 89,
                     kNavEllipsesFailed = 87, kNavTolerancesFailed = 43, kNavToleranceFontUnreadable = 88,
                     kNavSolidsFailed = 90, kNavPointListsFailed = 91, kNavViewRectFailed = 80;
int DXFOverlay_NavDrawLines(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawCircles(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawLwPolylines(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawPolylines(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawArcs(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawSplines(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawTexts(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawMTexts(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawEllipses(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawTolerances(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawSolids(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_NavDrawPointLists(ImageBuffer* thumbnail, const CadDrawing* drawing);
int DXFOverlay_DrawNavigatorViewRect(ImageBuffer* thumbnail, const CadDrawing* drawing);

// ---- the dialogs (cad_navigator_dialogs.cpp) -----------------------------------------

void DXFOverlay_ShowNavigatorEntityInfo(plat::Window* owner);
void DXFOverlay_ShowNavigatorSettings(plat::Window* owner);
// The name of a drawing's units code (-2 "None" ... 20 "Parsecs"); "- - -"
// for any other code.
const char* DXFOverlay_CadUnitsName(int code);
void DXFOverlay_RegisterCadNavigatorTemplates();

// ---- test seam ---------------------------------------------------------------------

// What the "Part" click asks of motion control. Null members keep the real
// ones; null restores them all.
struct CadNavigatorMotion {
  int (*hardwarePresent)() = nullptr;
  // 1 while auto-focus, homing, a move, a jog or a movement condition
  // forbids a move of all axes.
  int (*stageBusy)() = nullptr;
  int (*stopMotionActive)() = nullptr;
  const float* (*positions)() = nullptr;  // 20 axes, current units
  float (*directionSign)(int axis) = nullptr;
  void (*goTo)(plat::Window* owner, const float targets[20]) = nullptr;
};
void DXFOverlay_SetCadNavigatorMotionForTest(const CadNavigatorMotion* motion);

}  // namespace app
