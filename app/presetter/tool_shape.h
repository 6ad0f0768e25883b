// The tool shape: its tracing in the Get Tool Shape window (snakes between
// clicks, joined into a chain of polylines), its acceptance as the
// presetter's CAD drawing with a band of half the current tool's maximum
// profile variation, its rebuilding after a change of units, its extents on
// the image, and the material band drawn against it.
//
// Files: shape_tracing.cpp (the polylines, the tracing state and the
// snakes image), get_tool_shape_window.cpp (the window, its commands, its
// settings dialog, the main window's mouse hook and the tracing overlay),
// tool_shape.cpp (Accept, the discard, the flags, the shape vector, the
// rescale and the extents), material_band.cpp.
//
// Threads: the window, the mouse hook and every edit of the tracing run on
// the GUI thread; the tracing overlay may be drawn by whichever thread
// refreshes the display, so the tracing state is read and written under its
// lock. The material band runs on the live-video worker and the GUI thread.
#pragma once

#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

// ---- tracing (shape_tracing.cpp) ----------------------------------------------
// One traced segment; `points` came from NXR_GetSnakesPoints and is freed
// with free().
struct ShapePolyline {
  int count = 0;
  NXR_POINT_2Df* points = nullptr;
};

// Snake parameters (luminance, edge-following) and iterations per move.
inline constexpr int kShapeSnakeIterations = 5;

// The snakes image: a copy of the current image with its snakes structure
// and edge map. 0, or the number (1-4) of the step that failed, whose
// message has been shown owned by `owner`.
int QNPS_PrepareShapeSnakes(plat::Window* owner);
void QNPS_DestroyShapeSnakesImage();
ImageBuffer* QNPS_GetShapeSnakesImage();
int QNPS_IsSnakeTraced();
void QNPS_SetSnakeTraced(int traced);
void QNPS_ClearCursorTracking();
// Click count and polyline count to 0 (the points are freed).
void QNPS_ResetTracing();
void QNPS_FreeShapePolylines();
void QNPS_RemoveLastShapePolyline();
void QNPS_AppendSnakePolyline();
// The image library's status of the preparation or the calculation.
int QNPS_TraceSnake(NXR_POINT_2Df start, NXR_POINT_2Df end);
void QNPS_AddShapeClick(NXR_POINT_2Df point);
// The cursor moved to `point` (image pixels, snapped); while a segment is
// open it follows the cursor.
void QNPS_MoveShapeCursor(NXR_POINT_2Df point);
void QNPS_SetCursorInImage(int inside);
// Undo and Start Over's edits of the chain (no question asked here).
void QNPS_UndoShapeSegment();
void QNPS_StartShapeOver();
// The display hub's tool shape row while the window is open.
void QNPS_DrawToolShapeOverlay(ImageBuffer* display);

// A copy of what the tracing holds, for Accept and for tests.
struct ShapeTracingView {
  int clickCount = 0;
  int snakeTraced = 0;
  int cursorInImage = 0;
  NXR_POINT_2Df segmentStart{}, segmentEnd{}, cursor{};
  std::vector<std::vector<NXR_POINT_2Df>> polylines;
};
ShapeTracingView QNPS_GetShapeTracing();
// Test seam: the next preparation fails at `step` (1 duplicate, 2 snakes
// structure, 3 parameters, 4 edge detection; 0 none) as the library would.
void QNPS_SetSnakesPreparationFailureForTest(int step);
// Test seam: replaces the polylines as if traced (copies the points).
void QNPS_SetShapePolylinesForTest(const std::vector<std::vector<NXR_POINT_2Df>>& polylines);

// ---- the window (get_tool_shape_window.cpp) -----------------------------------
void QNPS_CloseGetToolShapeWindow();
plat::Window* QNPS_GetToolShapeWindow();
// "Get Tool Shape - Settings"; 1 on OK.
int QNPS_ShowGetToolShapeSettingsDialog(plat::Window* owner);
// The buttons' enabling after an edit of the chain.
void QNPS_EnableShapeButtons(bool undo, bool startOver, bool accept);

// ---- the accepted shape (tool_shape.cpp) ----------------------------------------
// 0; -1 for a bad chain; 5 without memory; else the failing builder's code.
int QNPS_AcceptToolShape();
// The discard of a defined shape before a new tracing.
void QNPS_DiscardToolShape();
void QNPS_SetToolShapeChangeable(int changeable);
// 0, or 5 when the library gives no vector.
int QNPS_CreateShapePointVector(int n);
// The accepted shape in metres (empty when none).
std::vector<NXR_POINT_2Df> QNPS_GetShapePointVector();
// 0, or 4 unless a shape is defined and drawn. Pixels, y upward.
int QNPS_GetToolShapeExtents(NXR_POINT_2Df* top, NXR_POINT_2Df* bottom, double* mid);
// Registers the drawing builder's hooks with the CAD overlay.
void QNPS_RegisterToolShapeHooks();

// ---- the material band (material_band.cpp) --------------------------------------
inline constexpr int kMaterialBusy = 29, kMaterialNoImage = 20, kMaterialNoShape = -1, kMaterialNoDrawing = 4;

// ---- the Check Toolset settings (check_toolset_settings_dialog.cpp) -------------
// "Check Toolset - Settings"; 1 on OK.
int QNPS_ShowCheckToolsetSettings(plat::Window* owner);

}  // namespace app
