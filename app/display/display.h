// The display hub and the image view: how the current image reaches the
// main window. The hub composes the current image with the overlay of the
// first active tool or mode into the display buffer and blits it; the view
// decides where and how large the image is shown, owns the two scroll bars
// and maps mouse positions to image pixels.
//
// Threads: Display_RefreshImage and Display_LayoutImageView run on any
// thread (GUI, live video, program run). One lock covers composing,
// blitting and re-creating the display buffer, so a worker never blits a
// buffer that is being replaced; the view's numbers have a lock of their
// own. Scroll bars are made and removed only on the GUI thread: a worker
// asks with messages 9000-9002 and goes on after the GUI thread did it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "display/overlay_order.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// ---- hub -----------------------------------------------------------------------
void Display_RefreshImage();
void Display_UpdateDisplayBuffer();
void Display_DestroyDisplayBuffer();
// The hub's lock. A thread that writes the current image's pixels while the
// hub may compose it (the live-video worker) holds it for the write, so a
// refresh never copies half a frame.
std::unique_lock<std::mutex> Display_LockCurrentImage();
ImageBuffer* Display_GetDisplayBuffer();  // null until the first layout

// How a row of the overlay table prepares the display buffer before its
// drawing runs.
enum class OverlayPen { kNone, kPrimary, kPrimaryAndFill, kSecondary };

// One row of the hub's fixed order (display/overlay_order.h). Subsystems
// above the display register their rows at start-up; the first row whose
// tests hold composes the buffer. `alsoHolds`, when given, is asked only
// when `holds` holds, and when it does not the search goes on with the
// next row.
struct OverlayRow {
  std::function<int()> holds;
  std::function<int()> alsoHolds;
  bool copy = true;  // copy the current image in first
  OverlayPen pen = OverlayPen::kNone;
  std::function<void(ImageBuffer* buffer)> draw;
};
// Registering a row again from the same place replaces it (start-up's
// registrations may run again); a row already registered from another
// place keeps its first owner, and the conflict is kept for start-up to
// report.
// The place is the caller's file and line, which the defaults take.
void Display_RegisterOverlayRow(OverlayOrder place, OverlayRow row, const char* file = __builtin_FILE(),
                                int line = __builtin_LINE());
void Display_UnregisterOverlayRow(OverlayOrder place);
// One line per refused registration: the row's name and both places.
std::vector<std::string> Display_OverlayRowConflicts();

// Hooks of modules above the display: the focus meter (updated on every
// refresh, its ROI drawn at every blit), the drawings every blit adds
// unless a program runs, and the step-error report used while one runs.
void Display_SetFocusMeterHooks(void (*update)(), void (*drawRoi)(ImageBuffer* image));
// The drawings every blit adds, in this order, each over the ones before:
// the live image overlay (cad), the stage's pick-mode rectangle (motion),
// the Coordinate Toolbox's point (toolwindows). Registering a place again
// replaces its drawing.
enum class BlitOverlay { kLiveImageOverlay, kPickModeMarker, kCoordinateToolbox };
void Display_RegisterBlitOverlay(BlitOverlay place, void (*draw)(ImageBuffer* image));
void Display_SetStepErrorReporter(void (*report)(const char* text));
// A measurement in progress is aborted before every layout; measurement
// mode registers how.
void Display_SetMeasurementAbort(void (*abortIfMeasuring)());
void Display_AbortMeasurementBeforeLayout();

// The magnifier's composition (its row draws with it): the region from
// (mx, my) of mw x mh image pixels cut out, enlarged by `zoom` and pasted at
// `at`, kept inside the buffer, framed with the buffer's pen. When the
// cut-out or enlargement fails the buffer keeps the plain copy.
void Display_ComposeMagnifier(ImageBuffer* buffer, ImageBuffer* current, int mx, int my, int mw, int mh,
                              NXR_POINT_2Di at, float zoom);

// ---- image display mode ------------------------------------------------------
// 0 full size, 1-4 reduced 2-5 times; written by the image display settings.
int Display_GetImageDisplayMode();
void Display_SetImageDisplayMode(int mode);
float Display_GetReductionFactor();  // 1.0 for mode 0 (and any unknown mode), 2.0 ... 5.0

// ---- image view --------------------------------------------------------------
struct ImageView {
  int dw = 0, dh = 0;  // shown size in client pixels
  int ox = 0, oy = 0;  // first shown column and row, in shown pixels
  int px = 0, py = 0;  // scroll positions 0-100
  bool horizontalBar = false, verticalBar = false;
};
ImageView Display_GetImageView();

void Display_LayoutImageView(int force, int resetOffsets);
void Display_RemoveScrollBars();
void Display_DestroyScrollBars();
void Display_CreateHorizontalScrollBar();
void Display_CreateVerticalScrollBar();
void Display_OnHorizontalScroll(int code, int position);
void Display_OnVerticalScroll(int code, int position);
void Display_ReadScrollBarMetrics();
int Display_GetVerticalScrollBarWidth();

void Display_MouseToImagePoint(ImageBuffer* image, plat::LParam mouse, float* x, float* y);
void Display_MouseToRectPoint(plat::LParam mouse, float* x, float* y, int x0, int y0, int w, int h);
int Display_IsPointInImageArea(plat::LParam mouse);
int Display_IsPointInRect(plat::LParam mouse, int left, int top, int right, int bottom);

// ---- full screen and the image display settings -----------------------------
// Full screen: the current image over the whole screen until the main
// window gets a key, a click, a move outside the image area or any change of
// its state (the hook, first in the main window's chain after the
// live-video guard, ends it).
void Display_ShowFullScreen();
int Display_IsFullScreen();
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Display_ShowImageDisplaySettings();

}  // namespace app
