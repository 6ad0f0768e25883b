// What the Motion Control window asks of the folders above motion control,
// one table per filler, each registered whole at start-up. Until a table is
// registered its entries answer as nothing were there: no auto-align runs,
// the overlay keeps no offset, no cross-section window is open, no data
// file is open, the live overlay is no crosshair (switching does nothing,
// offset 0), and a program step keeps no move state and has no thread to
// end. The window's commands, the joysticks' thread and the run thread
// read them: each setter keeps its table under a lock and hands out copies.
#pragma once

#include "platform/window.h"

namespace app {

// Filled by cad (the overlay's mapping): the window waits for an
// auto-align, and keeps the overlay on the part when it zeroes or sets a
// tracking axis (the tracking axes themselves: motion/tracking_axes.h).
struct MotionWindowOverlayHooks {
  int (*isAutoAlignRunning)() = [] { return 0; };
  void (*addStageOffsetX)(float d) = [](float) {};
  void (*addStageOffsetY)(float d) = [](float) {};
  void (*addStageOffset)(float dx, float dy) = [](float, float) {};
};
void MotionControl_SetWindowOverlayHooks(const MotionWindowOverlayHooks& hooks);
MotionWindowOverlayHooks MotionControl_WindowOverlayHooks();

// Filled by cad (the live image overlay): zeroing on the centre point aims
// with the live overlay's crosshair.
struct MotionWindowLiveOverlayHooks {
  int (*isCrosshair)() = [] { return 0; };
  void (*switchToCrosshair)() = [] {};
  void (*offset)(float* x, float* y) = [](float* x, float* y) {  // metres
    if (x) *x = 0.0f;
    if (y) *y = 0.0f;
  };
};
void MotionControl_SetWindowLiveOverlayHooks(const MotionWindowLiveOverlayHooks& hooks);
MotionWindowLiveOverlayHooks MotionControl_WindowLiveOverlayHooks();

// Filled by apf (its commands): the window's stage commands close the
// cross-section windows first.
struct MotionWindowCrossSectionHooks {
  void (*closeWindows)() = [] {};
};
void MotionControl_SetWindowCrossSectionHooks(const MotionWindowCrossSectionHooks& hooks);
MotionWindowCrossSectionHooks MotionControl_WindowCrossSectionHooks();

// Filled by datagroups (the data file): "Output" writes the stage position
// into the open data file.
struct MotionWindowDataFileHooks {
  int (*isOpen)() = [] { return 0; };
  void (*appendLine)(plat::Window* owner, const char* line) = [](plat::Window*, const char*) {};
};
void MotionControl_SetWindowDataFileHooks(const MotionWindowDataFileHooks& hooks);
MotionWindowDataFileHooks MotionControl_WindowDataFileHooks();

// Filled by generalsteps (the Motion Control step): a program's start
// clears the steps' move state, its end ends their completion threads.
struct MotionWindowStepHooks {
  void (*clearLastMoveTargets)() = [] {};
  void (*clearAxisMoveState)() = [] {};
  void (*endMoveThreads)() = [] {};
};
void MotionControl_SetWindowStepHooks(const MotionWindowStepHooks& hooks);
MotionWindowStepHooks MotionControl_WindowStepHooks();

}  // namespace app
