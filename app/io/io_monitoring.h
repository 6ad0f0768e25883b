// Input monitoring and output conditions: the settings of both, the
// input-monitoring thread that turns input levels into program actions,
// the I/O monitoring switch and the setup sheet (menu 6603).
//
// Actions fire once when their input enters the configured level; Stop
// Motion holds while the input stays there. The thread is started by
// IOMonitoring_Restart when a device is present and the switch is on, and
// joined by IOMonitoring_Stop; a second restart starts nothing more.
#pragma once

#include <array>
#include <string>

#include "platform/window.h"

namespace app {

// What input monitoring and the output conditions ask of the Program
// Toolbox above them, registered at start-up. Unregistered: no program
// runs, none has steps, actions do nothing, no verdict.
// Filled by frame (start-up, for the Program Toolbox).
struct IOProgramHooks {
  int (*runState)() = nullptr;  // 0 stopped, 1 running, 2 paused
  bool (*programHasSteps)() = nullptr;
  void (*run)() = nullptr;
  void (*stop)() = nullptr;   // as the user's Stop
  void (*pause)() = nullptr;  // pauses or resumes, "by Digital IO Channel"
  // Stores the path for the input-monitoring source and loads it; 1 loaded.
  int (*remoteLoad)(const char* path) = nullptr;
  void (*reportStepError)(const char* text) = nullptr;
  // The group's last verdict (1 pass); false when it has none.
  bool (*lastPassFail)(int group, int* pass) = nullptr;
  bool (*pauseDuringOutputTriggers)() = nullptr;
};
void IOMonitoring_SetProgramHooks(const IOProgramHooks& hooks);
IOProgramHooks IOMonitoring_GetProgramHooks();
// The run state through the hooks; 0 without them.
int IOMonitoring_RunState();

struct InputAction {
  int enabled = 0;
  int level = 1;  // 1 fires when the input reads high, 0 low
  int channel = 0;
  int intervalMs = 100;
};

inline constexpr int kProgramSlots = 32;
inline constexpr size_t kProgramPathLimit = 1023;

struct InputMonitoringSettings {
  int master = 0;
  int switchOn = 0;  // the main window's I/O monitoring button
  InputAction loadProgram, startProgram, stopProgram, pauseProgram, clearErrors, checkStatus, stopMotion;
  int firstSelectionChannel = 0;  // five channels, the first most significant
  std::array<std::string, kProgramSlots> programPaths;
  // Check Software Status's reply: a pulse on this output.
  int replyLevel = 1, replyChannel = 8, replyReserved = 0, replyPulseMs = 100;
  int stopMotionPausesPrograms = 0;
};

InputMonitoringSettings IOMonitoring_GetSettings();
// Paths are cut at 1023 bytes.
void IOMonitoring_SetSettings(const InputMonitoringSettings& settings);
// IOMonitoringState: 1 while the switch is on.
int IOMonitoring_IsSwitchOn();

// Start-up: clears the reserved table and the settings, every switch off.
void IOMonitoring_Initialize();
void IOMonitoring_InitializeMenu();
void IOMonitoring_Restart();
void IOMonitoring_Stop();
void IOMonitoring_Shutdown();
// Command 16699.
void IOMonitoring_ToggleQuickSwitch();
// Menu 6603.
void IOMonitoring_ShowSetupSheet();

}  // namespace app
