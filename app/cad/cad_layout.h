// Preparing the shown drawing for drawing: extents, the mapping, and the
// text layout that needs real font metrics (character widths of stretched
// and fitted TEXT, the lines and pieces of MTEXT, the frames of TOLERANCE).
// The drawers only look these results up.
//
// Threads: preparation runs on its caller's thread (GUI or program run) while
// the live-video thread may draw the same drawing. Preparation and every
// drawing of the shown drawing hold the drawing lock, so a drawer never reads
// text widths or MTEXT tables half rewritten. A second preparation that
// arrives while one runs answers 0 at once (an atomic busy flag).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "drawing/cad_drawing.h"
#include "platform/gdi.h"

struct ImageBuffer;

namespace app {

// Held around preparation and around each drawing of the shown drawing. The
// lock is recursive: a drawing that prepares (the preview) takes it twice.
class DXFOverlay_DrawingLock {
 public:
  // Waits as long as it takes.
  DXFOverlay_DrawingLock();
  // Gives up after the deadline; Held() then says false and nothing may be
  // read or written.
  explicit DXFOverlay_DrawingLock(std::chrono::milliseconds deadline);
  ~DXFOverlay_DrawingLock();
  DXFOverlay_DrawingLock(const DXFOverlay_DrawingLock&) = delete;
  DXFOverlay_DrawingLock& operator=(const DXFOverlay_DrawingLock&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

// 1 while a preparation runs.
int DXFOverlay_IsPreparing();

// Text taller than this many pixels is neither measured nor drawn (as for
// height 0): the font engine cannot hold it.
inline constexpr double kMaxTextPixelHeight = 32767;

// The mean drawing scale c in pixels per drawing unit of the calling
// thread's last mapping: (gx + gy) / 2, or 1 when gx, gy or their mean is
// too small to divide by.
double DXFOverlay_MeanDrawingScale();

// A font height or width from a file's number: clamped into
// [-INT32_MAX, INT32_MAX], then truncated (NaN gives 0).
std::int32_t DXFOverlay_FontUnits(double value);

// The five layout steps of the preparation. Results: 0; 10 a missing image,
// drawing or context, or MTEXT lines that could not be built; 89 the image's
// font cannot be read or a measuring font cannot be made.
int DXFOverlay_LayoutTextEntities(ImageBuffer* image, CadDrawing* drawing);
// Always drawing set 0 as read and its mirrored copy together.
int DXFOverlay_LayoutMTextEntities(ImageBuffer* image);
// Lays out the drawing and, when it is one of the nominal pair, the other
// copy of the pair too.
int DXFOverlay_LayoutToleranceEntities(ImageBuffer* image, CadDrawing* drawing);
// Scale mode 1: grows the drawing's extents by the boxes of its MTEXT, then
// TEXT entities.
void DXFOverlay_AddTextToExtents(CadDrawing* drawing);
void DXFOverlay_AddTextBoxesToExtents(plat::Dc* dc, CadDrawing* drawing, plat::LogFont font);
void DXFOverlay_AddMTextBoxesToExtents(plat::Dc* dc, CadDrawing* drawing, plat::LogFont font);

// Builds the line strings and piece records of MTEXT `index` in `drawing`
// and `mirrored` (both must hold it) with the font selected into `dc`;
// result becomes 5 when memory runs out, 10 for bad arguments. Does nothing
// while live video is on.
void DXFOverlay_BuildMTextLines(plat::Dc* dc, int index, CadDrawing* drawing, CadDrawing* mirrored, double scale,
                                int* result);

}  // namespace app
