// What the current tool's two views share: a tool window of a class of its
// own, owned by the main window, showing a view image above a Close
// button, titled for the current tool; centred the first time in a run,
// later where and as large as it was left. Each view keeps one `ToolView`
// and draws its image itself. GUI thread only.
#pragma once

#include <string>

#include "common/placement.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct ToolCalculationResults;
struct ToolCaptureRecord;

// The current tool's calculation results and capture record, or null when
// the current tool lies outside the toolset or the records do not exist.
const ToolCalculationResults* QNPS_CurrentToolResults();
const ToolCaptureRecord* QNPS_CurrentToolCapture();

struct ToolView {
  ToolView(const char* cls, const char* title, unsigned close) : className(cls), name(title), closeCommand(close) {}
  const char* className = nullptr;
  const char* name = nullptr;  // the title's first part
  unsigned closeCommand = 0;
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* closeButton = nullptr;
  ImageBuffer* image = nullptr;
  int viewWidth = 0, viewHeight = 0;
  int windowWidth = 0, windowHeight = 0;
  WindowPlacement placement;
  int rememberedWidth = 0, rememberedHeight = 0;
  int firstOpen = 1;
  int cw = 0, ch = 0;  // the desktop font's average width and height
  int drawing = 0;
};

void QNPS_RegisterToolViewClass(const ToolView& view, plat::WndProc proc);
void QNPS_UnregisterToolViewClass(const ToolView& view);

// The opening's first steps: the desktop font's metrics, and on the first
// opening in the run a view of `widthInChars` by 50 characters with the
// window around it.
void QNPS_PrepareToolViewSize(ToolView& view, double widthInChars);
// A white view image of the view's size; 0 (nothing made) for a view
// smaller than an image can be.
int QNPS_CreateToolViewImage(ToolView& view);
void QNPS_DestroyToolViewImage(ToolView& view);
// Creates the window beside the current image (or against the screen's
// right edge when it does not fit there), shows it and gives it the focus.
plat::Window* QNPS_CreateToolViewWindow(ToolView& view, unsigned style);
// "Eccentricity View - Tool #4 ": the view's name and the current tool.
std::string QNPS_ToolViewTitle(const ToolView& view);

// Window messages every view handles alike. Creation: the place (centred
// the first time, later the remembered place and size, kept on the
// desktop) and the Close button.
void QNPS_OnToolViewCreate(ToolView& view, plat::Window* window);
// A new client size: the view image is made again for the area above the
// Close button; the caller draws, then moves the button.
void QNPS_OnToolViewSize(ToolView& view, plat::LParam clientSize);
void QNPS_MoveToolViewCloseButton(const ToolView& view);
void QNPS_OnToolViewDestroy(ToolView& view, plat::Window* window);
// Destroys the Close button and the window and frees the view image.
void QNPS_DestroyToolView(ToolView& view);
// The drawing state of the view image: the stock system font at the
// desktop's character height in black with the given alignment, and lines
// one pixel wide.
void QNPS_SetToolViewFont(const ToolView& view, unsigned alignment);
void QNPS_SetToolViewLine(const ToolView& view, RgbColor colour, int penStyle);
// Sends the open view a paint message.
void QNPS_RepaintToolView(const ToolView& view);

}  // namespace app
