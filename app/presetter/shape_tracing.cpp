// The tracing of a tool shape: the chain of polylines the snakes leave
// between clicks, the segment that follows the cursor, the snakes image the
// snakes run on, and the overlay that shows them on the main image.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/snakes.h"
#include "presetter/tool_shape.h"

namespace app {
namespace {

// The parameters every shape snake runs with: luminance, a point every two
// pixels, a 25-pixel search either side, edges weighted as much as
// continuity and curvature together.
constexpr SnakesParameters kShapeSnake{3, 0, 0, 0.5f, 25, 1.0f, 0.5f, 0.5f};

// Guarded by `lock`: the overlay may be drawn by the thread that refreshes
// the display while the GUI thread edits the chain.
struct Tracing {
  // Taken by each function that changes the polylines or the segment; helpers whose names end in
  // Locked expect the caller to hold it already. std::mutex is not recursive, so such a helper
  // must not call a function that locks.
  std::mutex lock;
  // Each entry owns a malloc'd point array, so an entry has to be freed before it is dropped;
  // clearing the vector alone would leak the points.
  std::vector<ShapePolyline> polylines;
  // 0 means no segment is open, 1 means segmentStart is set and the next click closes a segment.
  // It stays 1 after a closed segment, because the next one starts at once.
  int clickCount = 0;
  NXR_POINT_2Df segmentStart{}, segmentEnd{};
  NXR_POINT_2Df cursor{}, lastClick{};
  int cursorInImage = 0;
  int snakeTraced = 0;
  ImageBuffer* snakesImage = nullptr;
  int failPreparationAt = 0;  // test seam
};

// A function-local static, so it is built on first use and the language makes that first call safe
// from two threads.
Tracing& State() {
  static Tracing state;
  return state;
}

void FreePolylinesLocked(Tracing& s) {
  for (ShapePolyline& p : s.polylines) std::free(p.points);
  s.polylines.clear();
}

// Clear the flag; prepare a straight snake (refused below 10 pixels) and
// move it onto the edges.
int TraceLocked(Tracing& s, NXR_POINT_2Df start, NXR_POINT_2Df end) {
  // Cleared before either step can fail, so after an early return the overlay falls back to the
  // straight line from start to end.
  s.snakeTraced = 0;
  int status = NXR_SnakesPrepCalculations(s.snakesImage, start, end);
  if (status != 0) return status;
  status = NXR_SnakesCarryOutCalculations(s.snakesImage, kShapeSnakeIterations);
  if (status == 0) s.snakeTraced = 1;
  return status;
}

// Copies the current snake into the chain, which takes over the array. An error or an empty result
// adds nothing, so an appended polyline has at least one point.
void AppendLocked(Tracing& s) {
  int count = 0, status = 0;
  NXR_POINT_2Df* points = NXR_GetSnakesPoints(s.snakesImage, &count, &status);
  if (status != 0 || points == nullptr || count <= 0) {
    std::free(points);
    return;
  }
  try {
    s.polylines.push_back({count, points});
  } catch (const std::bad_alloc&) {
    std::free(points);  // the chain stays as it was
  }
}

void ShowPreparationError(plat::Window* owner, const char* text) {
  App_MessageBox(owner, text, "Get Tool Shape Error.", plat::kMbOk);
}

}  // namespace

// Runs four steps in order: copy, structure, parameters, edge detection. The result is 0 or the
// number of the step that failed. From step 2 on the copy already belongs to the state, so a
// failure leaves it there for QNPS_DestroyShapeSnakesImage to free.
int QNPS_PrepareShapeSnakes(plat::Window* owner) {
  // Called before any lock is taken here, since it locks for itself; without it the new copy would
  // overwrite the pointer to the previous one and leak it.
  QNPS_DestroyShapeSnakesImage();
  Tracing& s = State();
  // With 3, for example, the copy and the structure are really made, then the parameter step
  // reports its error and 3 is returned; 0 forces no failure.
  const int failAt = s.failPreparationAt;
  int status = 0;
  ImageBuffer* copy = failAt == 1 ? nullptr : NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
  if (copy == nullptr) {
    ShowPreparationError(owner, "Error creating duplicate Image Buffer");
    return 1;
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.snakesImage = copy;
  }
  if (failAt == 2 || NXR_SnakesCreateStructure(copy) != 0) {
    ShowPreparationError(owner, "Error creating Snakes structure.");
    return 2;
  }
  if (failAt == 3 || NXR_SnakesSetCalculationParameters(copy, &kShapeSnake) != 0) {
    ShowPreparationError(owner, "Error setting Snakes calculation parameters.");
    return 3;
  }
  if (failAt == 4 || NXR_SnakesEdgeDetect(copy) != 0) {
    ShowPreparationError(owner, "Error carrying out edge detection");
    return 4;
  }
  return 0;
}

void QNPS_DestroyShapeSnakesImage() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.snakesImage) NXR_DestroyImageBuffer(s.snakesImage);
  s.snakesImage = nullptr;
}

ImageBuffer* QNPS_GetShapeSnakesImage() { return State().snakesImage; }

int QNPS_IsSnakeTraced() { return State().snakeTraced; }

void QNPS_SetSnakeTraced(int traced) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().snakeTraced = traced;
}

void QNPS_ClearCursorTracking() { QNPS_SetCursorInImage(0); }

void QNPS_SetCursorInImage(int inside) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().cursorInImage = inside;
}

void QNPS_ResetTracing() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.clickCount = 0;
  FreePolylinesLocked(s);
}

void QNPS_FreeShapePolylines() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  FreePolylinesLocked(s);
}

void QNPS_RemoveLastShapePolyline() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.polylines.empty()) return;
  std::free(s.polylines.back().points);
  s.polylines.pop_back();
}

void QNPS_AppendSnakePolyline() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  AppendLocked(s);
}

int QNPS_TraceSnake(NXR_POINT_2Df start, NXR_POINT_2Df end) {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return TraceLocked(s, start, end);
}

// The first click only opens a segment. Each later one traces from segmentStart to the click,
// stores the result and starts the next segment there, so clicks A, B, C give the polylines A-B
// and B-C.
void QNPS_AddShapeClick(NXR_POINT_2Df point) {
  Tracing& s = State();
  bool accept = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.lastClick = point;
    if (s.clickCount == 0) {
      s.segmentStart = s.segmentEnd = point;
      s.clickCount = 1;
      accept = !s.polylines.empty();
    } else {
      s.segmentEnd = point;
      // A click too close to the segment start cannot be traced; appending
      // then would repeat the previous segment's points, so the segment
      // stays open and nothing is added.
      if (TraceLocked(s, s.segmentStart, s.segmentEnd) == 0) {
        AppendLocked(s);
        s.segmentStart = s.segmentEnd = point;
      }
      accept = !s.polylines.empty();
    }
  }
  // Called after the lock is released, with the answer worked out under it, so that anything the
  // call sets off can take the lock without hanging.
  QNPS_EnableShapeButtons(true, true, accept);
}

// While a segment is open, each move traces it again up to the cursor. The status is not needed: a
// refused trace leaves snakeTraced at 0 and the overlay draws a line.
void QNPS_MoveShapeCursor(NXR_POINT_2Df point) {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.cursorInImage = 1;
  s.cursor = point;
  if (s.clickCount == 1) {
    s.segmentEnd = point;
    TraceLocked(s, s.segmentStart, s.segmentEnd);
  }
}

// Removes the last polyline and reopens its segment from its first point. With A-B and B-C stored,
// one undo leaves A-B and a segment open at B, and a second leaves one open at A with accept off.
// A third finds the chain empty, drops the open segment and turns all the buttons off.
void QNPS_UndoShapeSegment() {
  Tracing& s = State();
  bool undo = false, accept = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.snakeTraced = 0;
    if (s.polylines.empty()) {
      s.clickCount = 0;
    } else {
      // Read before the array is freed two steps below.
      const NXR_POINT_2Df first = s.polylines.back().points[0];
      s.cursor = s.segmentStart = s.segmentEnd = first;
      s.clickCount = 1;
      std::free(s.polylines.back().points);
      s.polylines.pop_back();
      undo = true;
      accept = !s.polylines.empty();
    }
  }
  QNPS_EnableShapeButtons(undo, undo, accept);
}

void QNPS_StartShapeOver() {
  Tracing& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    FreePolylinesLocked(s);
    s.clickCount = 0;
    s.snakeTraced = 0;
  }
  QNPS_EnableShapeButtons(false, false, false);
}

void QNPS_DrawToolShapeOverlay(ImageBuffer* display) {
  if (display == nullptr) return;
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.clickCount >= 1 && s.cursorInImage == 1) {
    // The flag can still be 1 after the image was destroyed, hence the test of the pointer;
    // nothing is drawn for the segment then.
    if (s.snakeTraced == 1 && s.snakesImage) NXR_SnakesDrawIndirect(s.snakesImage, display, 1);
    else if (s.snakeTraced != 1) NXR_DrawLine(display, s.segmentStart, s.segmentEnd);
  }
  for (const ShapePolyline& p : s.polylines)
    for (int i = 1; i < p.count; ++i) NXR_DrawLine(display, p.points[i - 1], p.points[i]);
  if (s.cursorInImage == 1) NXR_DrawPlusMarker(display, s.cursor);
}

ShapeTracingView QNPS_GetShapeTracing() {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  ShapeTracingView v;
  v.clickCount = s.clickCount;
  v.snakeTraced = s.snakeTraced;
  v.cursorInImage = s.cursorInImage;
  v.segmentStart = s.segmentStart, v.segmentEnd = s.segmentEnd, v.cursor = s.cursor;
  // The points are copied under the lock, so the view stays valid when the chain is edited or
  // freed later.
  for (const ShapePolyline& p : s.polylines) v.polylines.emplace_back(p.points, p.points + p.count);
  return v;
}

void QNPS_SetSnakesPreparationFailureForTest(int step) { State().failPreparationAt = step; }

void QNPS_SetShapePolylinesForTest(const std::vector<std::vector<NXR_POINT_2Df>>& polylines) {
  Tracing& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  FreePolylinesLocked(s);
  for (const auto& line : polylines) {
    // Uses malloc because the chain is released with std::free. An empty line still asks for one
    // element, since malloc(0) may return null and would look like a failure.
    auto* points = static_cast<NXR_POINT_2Df*>(std::malloc(sizeof(NXR_POINT_2Df) * (line.empty() ? 1 : line.size())));
    if (points == nullptr) throw std::bad_alloc();
    std::copy(line.begin(), line.end(), points);
    s.polylines.push_back({static_cast<int>(line.size()), points});
  }
}

}  // namespace app
