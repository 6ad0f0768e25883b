// The emergency-stop watchdog: a program runs only while the emergency stop
// is released and ends after the current step when it is pressed. The
// emergency stop is a digital input at a configured level (source 0) or the
// input the networked servo drives report (source 1); for the drives a poll
// thread reads it every 100 ms while a program runs, so that the check
// never talks to the drives itself.
//
// Threads: the check runs on any thread (run thread, GUI thread, motion
// threads); the poll thread exists only between start and stop, both called
// by the run thread. The polled value and the thread's flags are atomics;
// the value is written under a lock and read without it.
#pragma once

#include "platform/window.h"

namespace app {

// 1 when the emergency stop has tripped (the run's abort is then requested
// and a status line posted), else 0; 0 when the watchdog does not apply.
int ProgTbx_CheckWatchdogSignal();
void ProgTbx_StartWatchdog(plat::Window* window);
// Returns after the poll thread has ended.
void ProgTbx_StopWatchdog();
// 1 while the poll thread runs.
int ProgTbx_IsWatchdogPolling();

}  // namespace app
