// What motion control asks of the Program Toolbox, which sits above it and
// registers these at start-up: the emergency-stop watchdog, the "FAIL on
// non-convergence" option and the convergence error of a running program.
// Unregistered: the watchdog never trips, the option is off, nothing is
// reported.
#pragma once

#include "platform/window.h"

namespace app {

struct MotionControlProgramHooks {
  int (*checkWatchdog)() = nullptr;
  int (*failOnNonConvergence)() = nullptr;
  void (*reportAxisConvergenceError)(plat::Window* owner, int axis) = nullptr;
};
void MotionControl_SetProgramHooks(const MotionControlProgramHooks& hooks);
// What is registered now: each registrant changes only its own fields.
MotionControlProgramHooks MotionControl_GetProgramHooks();

// The registered hooks, each answering its unregistered default.
int MotionControl_WatchdogTripped();
int MotionControl_FailOnNonConvergence();
void MotionControl_ReportAxisConvergenceError(plat::Window* owner, int axis);

}  // namespace app
