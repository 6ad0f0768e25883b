// Input monitoring: the Program Toolbox's hooks, the settings, the
// monitoring thread and the I/O monitoring switch.
#include "io/io_monitoring.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "buttons/buttons.h"
#include "common/menu_state.h"
#include "common/registration_points.h"
#include "io/digital_io.h"
#include "io/ids.h"
#include "io/output_conditions.h"
#include "io/register.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex gHooksLock;
IOProgramHooks gHooks;

std::mutex gSettingsLock;
InputMonitoringSettings gSettings;
std::atomic<int> gSwitchOn{0};

// The monitoring thread.
std::mutex gThreadLock;
std::condition_variable gWake;
bool gStop = false;
std::thread gThread;


constexpr int kSelectionChannels = 5;

// Waits ms; false when monitoring is stopping.
bool Sleep(int ms) {
  std::unique_lock hold(gThreadLock);
  return !gWake.wait_for(hold, std::chrono::milliseconds(ms), [] { return gStop; });
}

// One action's watch: when it is next read and whether its input was at
// its level when last read.
struct Watch {
  Clock::time_point next{};
  bool atLevel = false;
  bool read = false;
};

// Reads the action's input when its interval has passed; true once when the
// input has entered the level since the last read (not on the first read,
// so starting the monitor never fires an action).
bool Entered(const InputAction& a, Watch* w, Clock::time_point now) {
  if (!a.enabled || now < w->next) return false;
  w->next = now + std::chrono::milliseconds(a.intervalMs > 0 ? a.intervalMs : 1);
  const bool at = DigitalIO_IsInputAtLevel(a.channel, a.level) == 1;
  const bool entered = w->read && at && !w->atLevel;
  w->atLevel = at;
  w->read = true;
  return entered;
}

void LoadSelectedProgram(const InputMonitoringSettings& s, const IOProgramHooks& hooks) {
  int slot = 0;
  for (int i = 0; i < kSelectionChannels; ++i)
    slot = slot * 2 + DigitalIO_IsInputAtLevel(s.firstSelectionChannel + i, 1);
  const std::string& path = s.programPaths[static_cast<size_t>(slot)];
  if (path.empty() || !hooks.remoteLoad) return;
  hooks.remoteLoad(path.c_str());
}

void Monitor() {
  Watch load, start, stop, pause, clear, status, stopMotion;
  for (;;) {
    const InputMonitoringSettings s = IOMonitoring_GetSettings();
    const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
    const Clock::time_point now = Clock::now();
    const int state = IOMonitoring_RunState();
    if (s.master) {
      if (Entered(s.loadProgram, &load, now)) LoadSelectedProgram(s, hooks);
      if (Entered(s.startProgram, &start, now) && state == 0 && hooks.run) hooks.run();
      if (Entered(s.stopProgram, &stop, now) && state != 0 && hooks.stop) hooks.stop();
      if (Entered(s.pauseProgram, &pause, now) && state != 0 && hooks.pause) hooks.pause();
      if (Entered(s.clearErrors, &clear, now)) OutputConditions_ClearProgramError(1);
      if (Entered(s.checkStatus, &status, now)) {
        DigitalIO_SetOutput(s.replyChannel, s.replyLevel);
        const bool go = Sleep(s.replyPulseMs);
        DigitalIO_SetOutput(s.replyChannel, !s.replyLevel);
        if (!go) return;
      }
      if (Entered(s.stopMotion, &stopMotion, now) && s.stopMotionPausesPrograms && state == 1 && hooks.pause)
        hooks.pause();
      InputMonitoring_SetStopMotionActive(s.stopMotion.enabled && stopMotion.read && stopMotion.atLevel);
    } else {
      InputMonitoring_SetStopMotionActive(0);
    }
    if (!Sleep(5)) return;
  }
}

}  // namespace

// The button column's caption reads the switch.
void IOMonitoring_RegisterSwitchQuery() {
  App_SetIoMonitoringQuery(&IOMonitoring_IsSwitchOn);
}

void IOMonitoring_SetProgramHooks(const IOProgramHooks& hooks) {
  App_NoteRegistration("IOMonitoring_SetProgramHooks",
                       hooks.runState && hooks.programHasSteps && hooks.run && hooks.stop && hooks.pause &&
                           hooks.remoteLoad && hooks.reportStepError && hooks.lastPassFail &&
                           hooks.pauseDuringOutputTriggers);
  std::lock_guard hold(gHooksLock);
  gHooks = hooks;
}

IOProgramHooks IOMonitoring_GetProgramHooks() {
  std::lock_guard hold(gHooksLock);
  return gHooks;
}

int IOMonitoring_RunState() {
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  return hooks.runState ? hooks.runState() : 0;
}

InputMonitoringSettings IOMonitoring_GetSettings() {
  std::lock_guard hold(gSettingsLock);
  return gSettings;
}

void IOMonitoring_SetSettings(const InputMonitoringSettings& settings) {
  std::lock_guard hold(gSettingsLock);
  gSettings = settings;
  for (std::string& path : gSettings.programPaths)
    if (path.size() > kProgramPathLimit) path.resize(kProgramPathLimit);
  gSwitchOn.store(gSettings.switchOn ? 1 : 0);
}

int IOMonitoring_IsSwitchOn() { return gSwitchOn.load(); }

void IOMonitoring_Initialize() {
  IOMonitoring_Stop();
  IOMonitoring_SetSettings(InputMonitoringSettings{});
  OutputConditions_SetSlots(OutputConditionSlots{});
  DigitalIO_ClearReservedChannels();
}

void IOMonitoring_InitializeMenu() {
  const bool present = DigitalIO_IsDevicePresent() == 1;
  App_EnableMenuCommand(kCmdIoMonitoringSetup, present);
  if (!present) App_EnableIoMonitoringButton(0);
}

void IOMonitoring_Restart() {
  if (!DigitalIO_IsDevicePresent() || !IOMonitoring_IsSwitchOn()) return;
  {
    std::lock_guard hold(gThreadLock);
    if (!gThread.joinable()) {
      // A process that ends with monitoring on (an exit taken from deep in
      // the toolkit, or a path that skipped the shut-down) must not abort
      // for the thread still held, nor leave it reading a device the exit
      // is tearing down: it is stopped first thing at exit, before whatever
      // was made before this first start is destroyed.
      static const bool kStopsAtExit = std::atexit([] { IOMonitoring_Stop(); }) == 0;
      (void)kStopsAtExit;
      gStop = false;
      gThread = std::thread(Monitor);
    }
  }
  OutputConditions_StartMonitors();
}

void IOMonitoring_Stop() {
  std::thread monitor;
  {
    std::lock_guard hold(gThreadLock);
    gStop = true;
    monitor = std::move(gThread);
  }
  gWake.notify_all();
  if (monitor.joinable()) monitor.join();
  InputMonitoring_SetStopMotionActive(0);
  OutputConditions_StopMonitors();
}

void IOMonitoring_Shutdown() { IOMonitoring_Stop(); }

void IOMonitoring_ToggleQuickSwitch() {
  InputMonitoringSettings s = IOMonitoring_GetSettings();
  s.switchOn = s.switchOn ? 0 : 1;
  IOMonitoring_SetSettings(s);
  App_UpdateIoMonitoringButtonText();
  if (s.switchOn) IOMonitoring_Restart();
  else IOMonitoring_Stop();
}

}  // namespace app
