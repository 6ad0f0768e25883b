#include "motion/program_hooks.h"

#include <mutex>

#include "common/registration_points.h"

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
  App_NoteRegistration("MotionControl_SetProgramHooks", hooks.checkWatchdog != nullptr);
  std::lock_guard<std::mutex> hold(gLock);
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

}  // namespace app
