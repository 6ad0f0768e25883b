// What motion control asks of the Program Toolbox, which sits above it and
// registers these at start-up: the emergency-stop watchdog, the "FAIL on
// non-convergence" option and the convergence error of a running program,
// and for the stage auto-focus the step-error report, the program's capture
// mode, whether the run thread holds the camera in triggered mode and the
// program's working image; for the servo drives' go-to the "Optimize for
// speed" option. Unregistered: the watchdog never trips, the options are
// off, nothing is reported, step errors become message boxes,
// the capture mode is the grab, no run holds the camera and the working
// image is the current image.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct MotionControlProgramHooks {
  int (*checkWatchdog)() = nullptr;
  int (*failOnNonConvergence)() = nullptr;
  void (*reportAxisConvergenceError)(plat::Window* owner, int axis) = nullptr;
  void (*reportStepError)(const char* text) = nullptr;
  int (*captureMode)() = nullptr;  // 0 most recent live image, 1 on command, 2 grab
  int (*isCameraTriggeredMode)() = nullptr;
  ImageBuffer* (*workingImage)() = nullptr;
  int (*optimizeForSpeed)() = nullptr;  // the Program Toolbox option, 1 on
};
void MotionControl_SetProgramHooks(const MotionControlProgramHooks& hooks);
// What is registered now: each registrant changes only its own fields.
MotionControlProgramHooks MotionControl_GetProgramHooks();

// The registered hooks, each answering its unregistered default.
int MotionControl_WatchdogTripped();
int MotionControl_FailOnNonConvergence();
void MotionControl_ReportAxisConvergenceError(plat::Window* owner, int axis);
void MotionControl_ReportStepError(const char* text);
int MotionControl_ProgramCaptureMode();
int MotionControl_IsCameraTriggeredMode();
ImageBuffer* MotionControl_ProgramWorkingImage();
int MotionControl_OptimizeForSpeed();

}  // namespace app
