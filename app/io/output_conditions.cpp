// Output conditions: the slots, the reserved table, the condition outputs
// and the in-position monitor.
#include "io/output_conditions.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/digital_io.h"
#include "io/io_monitoring.h"
#include "stagestate/machine_coordinates.h"

namespace app {
namespace {

std::mutex gLock;  // the slots
// Replaced as a whole by OutputConditions_SetSlots and read through Slots(), both under gLock.
OutputConditionSlots gSlots;
// Holds 0 or 1; atomic, so it is read and set without gLock.
std::atomic<int> gStopMotion{0};

// The in-position monitor thread.
std::mutex gMonitorLock;
std::condition_variable gMonitorWake;
// Read and written only under gMonitorLock; the monitor's wait tests it as its predicate.
bool gMonitorStop = false;
std::thread gMonitor;


// Returns a copy, so callers go on to output calls and coordinate reads with gLock already
// released.
OutputConditionSlots Slots() {
  std::lock_guard hold(gLock);
  return gSlots;
}

// Writes the condition's level when active, else the other level; nothing
// unless output conditions are on and the condition is enabled.
void Drive(OutputCondition OutputConditionSlots::*which, bool active) {
  const OutputConditionSlots s = Slots();
  const OutputCondition& c = s.*which;
  if (!s.master || !c.enabled) return;
  // With level 0, an active condition writes 0 and an inactive one writes 1.
  DigitalIO_SetOutput(c.channel, active ? c.level : !c.level);
}

// The targets are machine coordinates, so a user zero set after they were
// taught does not move them.
bool InPosition(const OutputConditionSlots& s) {
  // Stays false when no axis is included, so an empty selection counts as not in position.
  bool any = false;
  for (int a = 0; a < kInPositionAxes; ++a) {
    if (!s.axisIncluded[static_cast<size_t>(a)]) continue;
    any = true;
    const double machine = MotionControl_GetMachineCoordinate(a);
    const double off = machine - s.axisTarget[static_cast<size_t>(a)];
    // The limit itself counts as in position: target 10 with error 0.5 accepts 10.5 and rejects
    // 10.75. The negated test also rejects a NaN, which a plain "greater than" would let through.
    if (!(std::fabs(off) <= s.axisError[static_cast<size_t>(a)])) return false;
  }
  return any;
}

// Takes fresh slots on each pass, so a changed target or interval applies from the next pass. The
// output is written every pass, even when the result has not changed.
void MonitorInPosition() {
  for (;;) {
    const OutputConditionSlots s = Slots();
    Drive(&OutputConditionSlots::inPosition, InPosition(s));
    std::unique_lock hold(gMonitorLock);
    const int ms = s.inPositionIntervalMs > 0 ? s.inPositionIntervalMs : 100;
    // Returns true only once a stop is requested, which ends the thread; a timeout starts the next
    // pass. A stop requested before the wait begins is seen at once.
    if (gMonitorWake.wait_for(hold, std::chrono::milliseconds(ms), [] { return gMonitorStop; })) return;
  }
}

}  // namespace

OutputConditionSlots OutputConditions_GetSlots() { return Slots(); }
// Only stores the slots: the reserved table and the monitor thread stay as they are until their
// own functions are called.
void OutputConditions_SetSlots(const OutputConditionSlots& slots) {
  std::lock_guard hold(gLock);
  gSlots = slots;
}

void OutputConditions_BuildReservedChannelTable() {
  DigitalIO_ClearReservedChannels();
  const OutputConditionSlots s = Slots();
  if (s.master) {
    for (const OutputCondition* c : {&s.ready, &s.running, &s.paused, &s.error, &s.completed, &s.result,
                                     &s.silentMode, &s.inPosition, &s.emergencyStop})
      if (c->enabled && c->reserved) DigitalIO_ReserveChannel(c->channel);
  }
  const InputMonitoringSettings in = IOMonitoring_GetSettings();
  // Stands outside the master test, so the reply channel is reserved even with output conditions
  // off.
  if (in.checkStatus.enabled && in.replyReserved) DigitalIO_ReserveChannel(in.replyChannel);
}

void OutputConditions_StartMonitors() {
  std::lock_guard hold(gMonitorLock);
  // A finished or moved-from thread object decides here: while one is joinable, a second start
  // does nothing.
  if (gMonitor.joinable()) return;
  const OutputConditionSlots s = Slots();
  if (!s.master || !s.inPosition.enabled) return;
  // Stopped first thing at exit, as the input monitor is.
  static const bool kStopsAtExit = std::atexit([] { OutputConditions_StopMonitors(); }) == 0;
  (void)kStopsAtExit;
  // OutputConditions_StopMonitors leaves the flag true; without this reset a new thread would end
  // after its first pass.
  gMonitorStop = false;
  gMonitor = std::thread(MonitorInPosition);
}

void OutputConditions_StopMonitors() {
  std::thread monitor;
  {
    std::lock_guard hold(gMonitorLock);
    gMonitorStop = true;
    // Moved out so that the join happens without gMonitorLock, which the monitor needs to leave
    // its wait. A repeated stop finds no thread to join.
    monitor = std::move(gMonitor);
  }
  gMonitorWake.notify_all();
  if (monitor.joinable()) monitor.join();
}

int InputMonitoring_IsStopMotionActive() { return gStopMotion.load(); }
void InputMonitoring_SetStopMotionActive(int active) { gStopMotion.store(active ? 1 : 0); }

void OutputConditions_UpdateProgramReady() {
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  // With no hook set, the inactive level is written.
  Drive(&OutputConditionSlots::ready, hooks.programHasSteps && hooks.programHasSteps());
}

void OutputConditions_ClearCompletedAndResult() {
  Drive(&OutputConditionSlots::completed, false);
  Drive(&OutputConditionSlots::result, false);
}

void OutputConditions_ClearProgramReady() {
  Drive(&OutputConditionSlots::ready, false);
  OutputConditions_ClearCompletedAndResult();
}

void OutputConditions_UpdatePausedOutput() {
  Drive(&OutputConditionSlots::paused, IOMonitoring_RunState() == kRunPaused);
}

void OutputConditions_SignalProgramRunning() {
  Drive(&OutputConditionSlots::running, IOMonitoring_RunState() == kRunRunning);
}

void OutputConditions_SignalProgramError() { Drive(&OutputConditionSlots::error, true); }

void OutputConditions_ClearProgramError(int flag) {
  // Any other flag clears the error output even when it is reserved.
  if (flag == 0 && Slots().error.reserved) return;
  Drive(&OutputConditionSlots::error, false);
}

void OutputConditions_SignalProgramCompleted() {
  Drive(&OutputConditionSlots::completed, true);
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  int pass = 0;
  // A missing hook, a false return or a pass value other than 1 all give the result output its
  // inactive level.
  const bool verdict = hooks.lastPassFail && hooks.lastPassFail(Slots().resultGroup, &pass);
  Drive(&OutputConditionSlots::result, verdict && pass == 1);
}

void OutputConditions_UpdateRunStateOutputs() {
  // Read once, so both outputs are set from the same state.
  const int state = IOMonitoring_RunState();
  Drive(&OutputConditionSlots::running, state == kRunRunning);
  Drive(&OutputConditionSlots::paused, state == kRunPaused);
}

void OutputConditions_UpdateSilentModeOutput() { Drive(&OutputConditionSlots::silentMode, App_IsSilentMode() != 0); }
void OutputConditions_SignalEmergencyStop() { Drive(&OutputConditionSlots::emergencyStop, true); }
void OutputConditions_ClearEmergencyStop() { Drive(&OutputConditionSlots::emergencyStop, false); }

}  // namespace app
