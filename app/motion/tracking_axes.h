// The CAD overlay's two stage tracking axes, which the stage configuration
// file stores and its dialog edits. The overlay sits above motion control
// and registers its getters and setters at start-up; unregistered, the axes
// read 0 (x) and 1 (y) and setting them stores nothing.
#pragma once

namespace app {

// Filled by cad (the overlay's mapping).
struct OverlayTrackingAxisHooks {
  int (*getX)() = nullptr;
  int (*getY)() = nullptr;
  void (*setX)(int axis) = nullptr;
  void (*setY)(int axis) = nullptr;
};
void MotionControl_SetOverlayTrackingHooks(const OverlayTrackingAxisHooks& hooks);

// 0-based axis, -1 for none.
int MotionControl_GetOverlayTrackingAxisX();
int MotionControl_GetOverlayTrackingAxisY();
void MotionControl_SetOverlayTrackingAxisX(int axis);
void MotionControl_SetOverlayTrackingAxisY(int axis);

}  // namespace app
