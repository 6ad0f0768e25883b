/*
 * Keeps one table of function pointers behind a mutex and turns each question or report into a
 * call through it, with a fixed answer or action where the entry is null. Every wrapper copies the
 * whole table under the lock and calls from its copy, so a hook runs with the lock free and may
 * itself come back into these functions. A new table counts from the next call on; a call already
 * under way ends with the entries it copied.
 */
#include "motion/program_hooks.h"

#include <mutex>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"

namespace app {
namespace {
std::mutex gLock;
MotionControlProgramHooks gHooks;

MotionControlProgramHooks Hooks() {
  std::lock_guard<std::mutex> hold(gLock);
  return gHooks;
}
}  // namespace

void MotionControl_SetProgramHooks(const MotionControlProgramHooks& hooks) {
  // Only `checkWatchdog` is looked at here, and it stands for the whole table in the note.
  App_NoteRegistration("MotionControl_SetProgramHooks", hooks.checkWatchdog != nullptr);
  std::lock_guard<std::mutex> hold(gLock);
  // The table is replaced as a whole: an entry left null in `hooks` drops the one set before and
  // brings its default back.
  gHooks = hooks;
}

MotionControlProgramHooks MotionControl_GetProgramHooks() { return Hooks(); }

int MotionControl_WatchdogTripped() {
  const MotionControlProgramHooks h = Hooks();
  return h.checkWatchdog != nullptr ? h.checkWatchdog() : 0;
}

int MotionControl_FailOnNonConvergence() {
  const MotionControlProgramHooks h = Hooks();
  return h.failOnNonConvergence != nullptr ? h.failOnNonConvergence() : 0;
}

void MotionControl_ReportAxisConvergenceError(plat::Window* owner, int axis) {
  const MotionControlProgramHooks h = Hooks();
  if (h.reportAxisConvergenceError != nullptr) h.reportAxisConvergenceError(owner, axis);
}

void MotionControl_ReportStepError(const char* text) {
  const MotionControlProgramHooks h = Hooks();
  if (h.reportStepError != nullptr)
    h.reportStepError(text);
  else
    App_MessageBox(nullptr, text, "ERROR!", 0);
}

int MotionControl_ProgramCaptureMode() {
  const MotionControlProgramHooks h = Hooks();
  return h.captureMode != nullptr ? h.captureMode() : 2;
}

int MotionControl_IsCameraTriggeredMode() {
  const MotionControlProgramHooks h = Hooks();
  return h.isCameraTriggeredMode != nullptr ? h.isCameraTriggeredMode() : 0;
}

ImageBuffer* MotionControl_ProgramWorkingImage() {
  const MotionControlProgramHooks h = Hooks();
  return h.workingImage != nullptr ? h.workingImage() : App_CurrentImage();
}

int MotionControl_OptimizeForSpeed() {
  const MotionControlProgramHooks h = Hooks();
  return h.optimizeForSpeed != nullptr ? h.optimizeForSpeed() : 0;
}

int MotionControl_IsScanStepExecuting() {
  const MotionControlProgramHooks h = Hooks();
  return h.isScanStepExecuting != nullptr ? h.isScanStepExecuting() : 0;
}

void MotionControl_PauseResumeProgram(int reason) {
  const MotionControlProgramHooks h = Hooks();
  if (h.pauseResumeProgram != nullptr) h.pauseResumeProgram(reason);
}

void MotionControl_MarkProgramChanged() {
  const MotionControlProgramHooks h = Hooks();
  if (h.markProgramChanged != nullptr) h.markProgramChanged();
}

}  // namespace app
