// The hooks through which the Motion Control window reaches the
// subsystems above motion control: the CAD overlay, CAD auto pass/fail,
// the data file, the live image overlay and the program steps. Each fills
// its own entries at start-up (get, change, set), so the setter keeps the
// whole set under a lock and hands out copies.
#include "motion/control_window_hooks.h"

#include <mutex>

#include "common/registration_points.h"

namespace app {
namespace {

std::mutex gLock;
MotionControlWindowHooks gHooks;

int NoAutoAlign() { return 0; }
int AxisX() { return 0; }
int AxisY() { return 1; }
void NoOffset(float) {}
void NoOffsets(float, float) {}
void Nothing() {}
int NotOpen() { return 0; }
void NoLine(plat::Window*, const char*) {}
void ZeroOffset(float* x, float* y) {
  if (x) *x = 0.0f;
  if (y) *y = 0.0f;
}

template <class F>
void Default(F*& entry, F* fallback) {
  if (entry == nullptr) entry = fallback;
}

}  // namespace

void MotionControl_SetWindowHooks(const MotionControlWindowHooks& hooks) {
  // Counts as filled when each filler's own entries are in: the CAD
  // overlay, the live image overlay, CAD auto pass/fail, the data file and
  // the Motion Control step.
  App_NoteRegistration("MotionControl_SetWindowHooks", hooks.isAutoAlignRunning != nullptr &&
                                                           hooks.overlayStageAxisX != nullptr &&
                                                           hooks.addOverlayStageOffset != nullptr &&
                                                           hooks.closeCrossSectionWindows != nullptr &&
                                                           hooks.isDataFileOpen != nullptr &&
                                                           hooks.appendDataFileLine != nullptr &&
                                                           hooks.clearStepLastMoveTargets != nullptr &&
                                                           hooks.clearStepAxisMoveState != nullptr &&
                                                           hooks.endStepMoveThreads != nullptr &&
                                                           hooks.isLiveOverlayCrosshair != nullptr);
  std::lock_guard<std::mutex> hold(gLock);
  gHooks = hooks;
}

MotionControlWindowHooks MotionControl_GetWindowHooks() {
  std::lock_guard<std::mutex> hold(gLock);
  return gHooks;
}

MotionControlWindowHooks MotionControl_WindowHooksOrDefaults() {
  MotionControlWindowHooks h = MotionControl_GetWindowHooks();
  Default(h.isAutoAlignRunning, &NoAutoAlign);
  Default(h.overlayStageAxisX, &AxisX);
  Default(h.overlayStageAxisY, &AxisY);
  Default(h.addOverlayStageOffsetX, &NoOffset);
  Default(h.addOverlayStageOffsetY, &NoOffset);
  Default(h.addOverlayStageOffset, &NoOffsets);
  Default(h.closeCrossSectionWindows, &Nothing);
  Default(h.isDataFileOpen, &NotOpen);
  Default(h.appendDataFileLine, &NoLine);
  Default(h.isLiveOverlayCrosshair, &NotOpen);
  Default(h.switchLiveOverlayToCrosshair, &Nothing);
  Default(h.liveOverlayOffset, &ZeroOffset);
  Default(h.clearStepLastMoveTargets, &Nothing);
  Default(h.clearStepAxisMoveState, &Nothing);
  Default(h.endStepMoveThreads, &Nothing);
  return h;
}

}  // namespace app
