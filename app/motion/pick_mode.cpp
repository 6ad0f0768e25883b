// The pick mode: the user clicks a point and then the opposite corner of a
// rectangle on the main image, which the stage auto-focus takes as its
// region when the region is chosen at run time.
//
// Threads: the auto-focus worker runs the mode and waits for its end; the
// GUI thread's mouse hook moves it on; whichever thread refreshes the
// display draws the marker. `active` and `picked` are atomics; the stage and
// the rectangle are kept under a lock, never held while the display is
// refreshed.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "acquisition/acquisition.h"
#include "common/session.h"
#include "display/display.h"
#include "motion/autofocus.h"
#include "motion/movement_conditions.h"
#include "motion/register.h"
#include "nxr/drawing.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

constexpr int32_t kPickingCorner = 0, kPickingOppositeCorner = 1, kPickDone = 2;
// A rectangle narrower than this, or lower, is taken for a slip of the hand.
constexpr int32_t kSmallestSide = 5;

struct PickState {
  std::atomic<int> active{0};
  std::atomic<int> picked{0};
  std::mutex lock;  // stage and rectangle
  int32_t stage = kPickDone;
  PickRectangle rectangle;
};

PickState& S() {
  static PickState state;
  return state;
}

NXR_POINT_2Di ImagePoint(plat::LParam mouse) {
  float x = 0, y = 0;
  Display_MouseToImagePoint(App_CurrentImage(), mouse, &x, &y);
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void End() { S().active.store(0); }

// A mouse move drags the corner being picked.
void Follow(NXR_POINT_2Di p) {
  PickState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.stage == kPickingCorner) {
    s.rectangle.left = p.x;
    s.rectangle.bottom = p.y;
  } else if (s.stage == kPickingOppositeCorner) {
    s.rectangle.right = p.x;
    s.rectangle.top = p.y;
  }
}

// A click fixes the corner being picked; the second one orders the corners
// so that either diagonal gives the same rectangle.
void Fix(NXR_POINT_2Di p) {
  PickState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  PickRectangle& r = s.rectangle;
  if (s.stage == kPickingCorner) {
    r.left = r.right = p.x;
    r.bottom = r.top = p.y;
  } else if (s.stage == kPickingOppositeCorner) {
    r.right = p.x;
    r.top = p.y;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.bottom > r.top) std::swap(r.bottom, r.top);
  }
}

// Moves past the corner just fixed; 1 when that was the last one.
int Advance() {
  PickState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  ++s.stage;
  if (s.stage < kPickDone) return 0;
  const PickRectangle& r = s.rectangle;
  s.picked.store(r.right - r.left >= kSmallestSide && r.top - r.bottom >= kSmallestSide ? 1 : 0);
  return 1;
}

// Drawn at every blit while no program runs, over whatever the image shows,
// live video included: the user draws the rectangle on the running image.
void DrawAtBlit(ImageBuffer* image) {
  if (!MotionControl_IsPickModeActive()) return;
  DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &d.primary);
  MotionControl_DrawPickMarker(image);
}

}  // namespace

void MotionControl_RegisterPickModeHooks() {
  Display_RegisterBlitOverlay(BlitOverlay::kPickModeMarker, &DrawAtBlit);
  Acquisition_SetPickModeQuery(&MotionControl_IsPickModeActive);
}

void MotionControl_PickRectangle() {
  PickState& s = S();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.stage = kPickingCorner;
  }
  s.picked.store(0);
  s.active.store(1);
  Display_RefreshImage();
  // The GUI thread's mouse hook ends the mode; meanwhile messages sent to
  // this thread are served and the processor is given away between looks.
  while (s.active.load() == 1) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
  MotionControl_ShowAutoFocusBusyText();
}

void MotionControl_EndPickMode() {
  if (S().active.exchange(0) == 1) Display_RefreshImage();
}

int MotionControl_IsPickModeActive() { return S().active.load(); }
int MotionControl_WasRectanglePicked() { return S().picked.load(); }

void MotionControl_GetPickedRectangle(PickRectangle* rectangle) {
  if (!rectangle) return;
  PickState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  *rectangle = s.rectangle;
}

int MotionControl_PickModeMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (S().active.load() != 1) return 0;
  switch (message) {
    case plat::kWmMouseMove:
      Follow(ImagePoint(lParam));
      Display_RefreshImage();
      return 1;
    case plat::kWmLButtonDown:
      // A click beside the image gives up; the click goes on to the window.
      if (!Display_IsPointInImageArea(lParam)) {
        End();
        return 0;
      }
      Fix(ImagePoint(lParam));
      Display_RefreshImage();
      if (Advance()) End();
      return 1;
    default: return 0;
  }
}

void MotionControl_DrawPickMarker(ImageBuffer* image) {
  PickState& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  const PickRectangle& r = s.rectangle;
  if (s.stage == kPickingCorner)
    NXR_DrawPlusMarker(image, {static_cast<float>(r.left), static_cast<float>(r.bottom)});
  else if (s.stage == kPickingOppositeCorner)
    NXR_DrawRectangle(image, {r.left, r.bottom}, {r.right, r.top});
}

}  // namespace app
