/*
 * Routes reads and writes of the overlay's two tracking axes through a mutex-guarded table of
 * function pointers, with a fixed answer where a getter is missing.
 */
#include "motion/tracking_axes.h"

#include <mutex>

#include "common/registration_points.h"

namespace app {
namespace {
std::mutex gLock;
OverlayTrackingAxisHooks gHooks;

// Returns a copy so that the lock is released before a hook runs; a hook that called back into
// these functions would otherwise deadlock on the non-recursive mutex.
OverlayTrackingAxisHooks Hooks() {
  std::lock_guard<std::mutex> hold(gLock);
  return gHooks;
}
}  // namespace

void MotionControl_SetOverlayTrackingHooks(const OverlayTrackingAxisHooks& hooks) {
  App_NoteRegistration("MotionControl_SetOverlayTrackingHooks",
                       hooks.getX != nullptr && hooks.getY != nullptr && hooks.setX != nullptr && hooks.setY != nullptr);
  std::lock_guard<std::mutex> hold(gLock);
  gHooks = hooks;
}

int MotionControl_GetOverlayTrackingAxisX() {
  const OverlayTrackingAxisHooks h = Hooks();
  return h.getX != nullptr ? h.getX() : 0;
}
int MotionControl_GetOverlayTrackingAxisY() {
  const OverlayTrackingAxisHooks h = Hooks();
  return h.getY != nullptr ? h.getY() : 1;
}
void MotionControl_SetOverlayTrackingAxisX(int axis) {
  const OverlayTrackingAxisHooks h = Hooks();
  if (h.setX != nullptr) h.setX(axis);
}
void MotionControl_SetOverlayTrackingAxisY(int axis) {
  const OverlayTrackingAxisHooks h = Hooks();
  if (h.setY != nullptr) h.setY(axis);
}

}  // namespace app
