// What motion control asks of the Program Toolbox, which sits above it and
// registers these at start-up: the emergency-stop watchdog, the "FAIL on
// non-convergence" option and the convergence error of a running program,
// and for the stage auto-focus the step-error report, the program's capture
// mode, whether the run thread holds the camera in triggered mode and the
// program's working image; for the servo drives' go-to the "Optimize for
// speed" option; for the toggle switches whether the step being executed is
// a Motion Control Scan, and the pause or resume of the program; for the
// five-axis settings dialog the mark of a changed (unsaved) program.
// Unregistered: the watchdog never trips, the options are off, nothing is
// reported, step errors become message boxes, the capture mode is the grab,
// no run holds the camera, the working image is the current image, no step
// is a Scan, a pause or resume does nothing and nothing is marked.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

// Filled by runtime (the Program Toolbox).
struct MotionControlProgramHooks {
  int (*checkWatchdog)() = nullptr;
  int (*failOnNonConvergence)() = nullptr;
  void (*reportAxisConvergenceError)(plat::Window* owner, int axis) = nullptr;
  void (*reportStepError)(const char* text) = nullptr;
  int (*captureMode)() = nullptr;  // 0 most recent live image, 1 on command, 2 grab
  int (*isCameraTriggeredMode)() = nullptr;
  ImageBuffer* (*workingImage)() = nullptr;
  int (*optimizeForSpeed)() = nullptr;  // the Program Toolbox option, 1 on
  int (*isScanStepExecuting)() = nullptr;  // 1 while a run or pause stands at a Scan step
  void (*pauseResumeProgram)(int reason) = nullptr;
  void (*markProgramChanged)() = nullptr;  // the inspection program now has unsaved changes
};
void MotionControl_SetProgramHooks(const MotionControlProgramHooks& hooks);
// What is registered now.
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
int MotionControl_IsScanStepExecuting();
void MotionControl_PauseResumeProgram(int reason);
void MotionControl_MarkProgramChanged();

}  // namespace app
