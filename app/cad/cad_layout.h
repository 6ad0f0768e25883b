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

#include "cad/cad_drawing.h"
#include "platform/gdi.h"

struct ImageBuffer;

namespace app {

// One piece of an MTEXT line, in the order the drawers expect.
struct CadMTextPiece {
  std::int32_t newLine = 0;  // 1 when the piece starts a new line
  std::int32_t stacked = 0;  // 1 for the upper and lower parts of a stacked fraction
  float offsetX = 0, offsetY = 0;  // drawing units, from the line's anchor
  float width = 0;                 // drawing units
};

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

}  // namespace app
