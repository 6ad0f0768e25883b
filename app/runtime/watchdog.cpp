/*
 * Decides whether the emergency stop has tripped and, if so, requests the run's abort and posts a
 * status line. A digital input is read on the spot by the check itself, while the drives' input is
 * sampled by a poll thread that leaves its latest reading in gPolledValue. Starting takes a first
 * reading before the thread exists, so a check made early in a run does not see a value left from
 * the run before. Stopping signals the thread and joins it.
 */
#include "runtime/watchdog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "common/session.h"
#include "io/digital_io.h"
#include "motion/dispatch.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "statusbox/statusbox.h"
#include "runtime/options.h"
#include "runtime/run_state.h"

namespace app {
namespace {

constexpr uint32_t kPollPeriodMs = 100;

std::atomic<int> gPolling{0};  // the poll thread runs
std::atomic<int> gPolledValue{0};
std::mutex gPolledLock;
plat::Event gStopPolling{true, false};  // wakes the thread out of its period at once
plat::Event gPollStarted{true, false};
plat::Thread gPollThread;

void PollThread() {
  gPolling.store(1);
  gPollStarted.Set();
  while (true) {
    const int pressed = MotionControl_IsEmergencyStopActive(App_MainWindow());
    {
      std::lock_guard<std::mutex> hold(gPolledLock);
      gPolledValue.store(pressed);
    }
    // The wait is also the period: it times out after 100 ms and the loop reads again, or it
    // returns true as soon as the stop event is set.
    if (gStopPolling.Wait(kPollPeriodMs)) break;
  }
  gPolling.store(0);
}

void PostTripped(const ProgTbxOptions& o) {
  char line[128];
  if (o.watchdogSource == 0)
    std::snprintf(line, sizeof line, o.watchdogLevel == 1 ? "%s Channel %d = HIGH" : "%s Channel %d = LOW",
                  "EMERGENCY STOP Button Pressed!", o.watchdogChannel);
  else
    std::snprintf(line, sizeof line, "%s", "EMERGENCY STOP Button Pressed!");
  StatusBox_PostMessage(line);
  StatusBox_Paint();
}

}  // namespace

int ProgTbx_CheckWatchdogSignal() {
  const ProgTbxOptions& o = ProgTbx_Options();
  if (o.watchdogEnabled != 1) return 0;
  int tripped = 0;
  if (o.watchdogSource == 0) {
    tripped = DigitalIO_IsInputAtLevel(o.watchdogChannel, o.watchdogLevel);
  } else {
    if (MotionControl_IsAmpController() != 1) return 0;
    // With no poll thread running the drives are asked directly, so a check outside a run still
    // gets a fresh answer.
    tripped = gPolling.load() ? gPolledValue.load() : MotionControl_IsEmergencyStopActive(App_MainWindow());
  }
  if (tripped != 1) return tripped;
  ProgTbx_SetAbortRequest();
  PostTripped(o);
  return 1;
}

void ProgTbx_StartWatchdog(plat::Window* window) {
  if (ProgTbx_Options().watchdogEnabled != 1 || gPollThread.started()) return;
  if (!MotionControl_HasEmergencyStopInput() || MotionControl_IsAmpController() != 1) return;
  gPolledValue.store(MotionControl_IsEmergencyStopActive(window));
  // The event may still be set from the last stop; the new thread would then take one reading and
  // end.
  gStopPolling.Reset();
  // The handshake: the stop that follows a very short run must find the
  // thread already running, or it would leave it behind.
  gPollStarted.Reset();
  if (!gPollThread.Start(&PollThread)) return;
  gPollStarted.Wait();
}

void ProgTbx_StopWatchdog() {
  if (!gPollThread.started()) return;
  gStopPolling.Set();
  gPollThread.Join();
}

int ProgTbx_IsWatchdogPolling() { return gPolling.load(); }

}  // namespace app
