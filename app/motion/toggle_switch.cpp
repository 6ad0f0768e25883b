// The toggle-switch panel: its wiring and "qnZoZuza.tsc", the start-up
// question, and the poll that starts and stops the switch jogs and pauses
// or resumes the program.
#include "motion/toggle_switch.h"

#include <climits>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/product.h"
#include "common/session.h"
#include "io/digital_io.h"
#include "io/output_conditions.h"
#include "io/settings_file.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Files of later versions carry the pause/resume lines after the channels.
constexpr float kLastVersionWithoutPauseLines = 6.92f;
// The settings header's lines before the first value line.
constexpr size_t kSettingsHeaderLines = 5;
// The value lines after the header: present, two channels per axis, the
// pause/resume flag and its channel.
constexpr size_t kMostValueLines = 1 + 2 * kMaxAxes + 2;

struct Panel {
  ToggleSwitchConfig config;
  std::array<int, kMaxAxes> state{};
  // A poll that a nested message loop starts while one runs returns at once.
  bool busy = false;
  // The pause/resume switch toggled the program and has not been seen
  // released since: one press toggles once, and no poll waits for the release.
  bool pauseHeld = false;
};

Panel& P() {
  static Panel panel;
  return panel;
}

bool PanelPolled() { return MotionControl_Config().hardwarePresent == 1 && P().config.present == 1; }

// A switch is active while its input reads level 0. A read that fails reads
// neither level, so a failing device leaves its switches released.
bool Active(int channel) { return DigitalIO_IsInputAtLevel(channel, 0) == 1; }

// The value lines' readers: false with the reason, naming the file's line.
bool ReadFlag(const std::string& line, size_t lineNumber, int32_t* flag, std::string* error) {
  int value = 0;
  if (!IoSettings_ReadInt(line, 0, 1, &value)) {
    *error = plat::FormatC("line %zu is neither 0 nor 1", lineNumber);
    return false;
  }
  *flag = value;
  return true;
}

bool ReadChannel(const std::string& line, size_t lineNumber, int32_t* channel, std::string* error) {
  int value = 0;
  if (!IoSettings_ReadInt(line, 0, INT32_MAX, &value)) {
    *error = plat::FormatC("line %zu holds no input channel number", lineNumber);
    return false;
  }
  *channel = value;
  return true;
}

// Whether the file is there at all, and why it does not read when it does not.
int ReadConfigFile(bool* exists, std::string* error) {
  std::string text;
  const IoSettingsRead read = IoSettings_Load(ToggleSwitch_ConfigPath(), &text, error);
  *exists = read != IoSettingsRead::kMissing;
  if (read != IoSettingsRead::kRead) return 0;
  return ToggleSwitch_ParseConfig(text, MotionControl_ConfiguredAxisCount(), &P().config, error);
}

// Step 2 of a poll: whether the axis switches are served now.
bool SwitchesServed(int runState, bool scanStep) {
  if (runState == kRunRunning && !scanStep) return false;
  if (MotionControl_IsAutoFocusRunning() != 0) return false;
  if (MotionControl_IsHoming() != 0) return false;
  if (MotionControl_IsButtonJogActive() != 0) return false;
  if (InputMonitoring_IsStopMotionActive() != 0) return false;
  return MotionControl_IsMoving() == 0 || scanStep;
}

void Jog(plat::Window* main, int axis, int state) {
  int& current = P().state[static_cast<size_t>(axis)];
  if (current == state) return;
  // Switching straight from one switch to the other: the running jog stops
  // before the other direction starts, in the same poll.
  if (current != kToggleSwitchIdle) MotionControl_StopContinuousMotion(main, axis);
  if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
  MotionControl_StartContinuousMotion(main, axis, MotionControl_GetJogVelocity(axis),
                                      state == kToggleSwitchJogDirection1 ? 1 : 0);
  current = state;
}

// Step 3: the positive switch wins when both of an axis are held. The
// switches consult neither the axis locks nor the movement conditions.
void ServeSwitches(plat::Window* main, bool scanRunning) {
  const ToggleSwitchConfig& c = P().config;
  const int axes = MotionControl_ConfiguredAxisCount();
  // A running scan drives X, Y and Z itself.
  for (int axis = scanRunning ? 3 : 0; axis < axes; ++axis) {
    if (MotionControl_AxisRecord(axis).motorized != 1) continue;
    const auto k = static_cast<size_t>(axis);
    if (Active(c.positiveChannel[k])) {
      Jog(main, axis, kToggleSwitchJogDirection1);
    } else if (Active(c.negativeChannel[k])) {
      Jog(main, axis, kToggleSwitchJogDirection0);
    } else if (P().state[k] != kToggleSwitchIdle) {
      MotionControl_StopContinuousMotion(main, axis);
      P().state[k] = kToggleSwitchIdle;
    }
  }
}

// Step 4, whether or not the switches were served.
void ServePauseResume() {
  Panel& p = P();
  if (Session_RunState() == kRunStopped || p.config.pauseResumeOn != 1) return;
  if (!Active(p.config.pauseResumeChannel)) {
    p.pauseHeld = false;
    return;
  }
  if (p.pauseHeld) return;
  p.pauseHeld = true;
  MotionControl_PauseResumeProgram(kPauseReasonToggleSwitch);
}

}  // namespace

ToggleSwitchConfig& ToggleSwitch_Config() { return P().config; }

int ToggleSwitch_GetState(int axis) {
  return axis >= 0 && axis < kMaxAxes ? P().state[static_cast<size_t>(axis)] : kToggleSwitchIdle;
}

void ToggleSwitch_SetDefaults() {
  Panel& p = P();
  for (int axis = 0; axis < kMaxAxes; ++axis) {
    const auto k = static_cast<size_t>(axis);
    p.config.positiveChannel[k] = 2 * axis;
    p.config.negativeChannel[k] = 2 * axis + 1;
    p.state[k] = kToggleSwitchIdle;
  }
}

std::string ToggleSwitch_ConfigPath() { return IoSettings_Path("qnZoZuza.tsc"); }

int ToggleSwitch_ParseConfig(std::string_view text, int axisCount, ToggleSwitchConfig* config, std::string* error) {
  std::string reason;
  if (error == nullptr) error = &reason;
  if (axisCount < 0 || axisCount > kMaxAxes) {
    *error = "the stage has no such number of axes";
    return 0;
  }
  std::vector<std::string> lines;
  float version = 0.0f;
  if (!IoSettings_Split(text, 1, kMostValueLines, &lines, &version, error)) return 0;
  ToggleSwitchConfig read = *config;
  size_t at = 0;
  // The next value line; the file's line numbers count the five header lines.
  const auto next = [&](bool (*reader)(const std::string&, size_t, int32_t*, std::string*), int32_t* value) {
    const size_t lineNumber = kSettingsHeaderLines + at + 1;
    if (at >= lines.size()) {
      *error = plat::FormatC("line %zu is missing", lineNumber);
      return false;
    }
    return reader(lines[at++], lineNumber, value, error);
  };
  if (!next(&ReadFlag, &read.present)) return 0;
  if (read.present == 1) {
    for (int axis = 0; axis < axisCount; ++axis) {
      const auto k = static_cast<size_t>(axis);
      if (!next(&ReadChannel, &read.positiveChannel[k]) || !next(&ReadChannel, &read.negativeChannel[k])) return 0;
    }
    // A file that ends before the pause/resume flag is whole: it was
    // written before the panel had that switch.
    if (version > kLastVersionWithoutPauseLines && at < lines.size()) {
      if (!next(&ReadFlag, &read.pauseResumeOn)) return 0;
      if (read.pauseResumeOn == 1 && !next(&ReadChannel, &read.pauseResumeChannel)) return 0;
    }
  }
  *config = read;
  return 1;
}

std::string ToggleSwitch_ConfigText(const ToggleSwitchConfig& config, int axisCount) {
  std::string out = App_FileHeader();
  out += plat::FormatC("%d\r\n", config.present);
  for (int axis = 0; axis < axisCount && axis < kMaxAxes; ++axis) {
    const auto k = static_cast<size_t>(axis);
    out += plat::FormatC("%d\r\n%d\r\n", config.positiveChannel[k], config.negativeChannel[k]);
  }
  out += plat::FormatC("%d\r\n%d\r\n", config.pauseResumeOn, config.pauseResumeChannel);
  return out;
}

int ToggleSwitch_ReadConfig() {
  bool exists = false;
  std::string error;
  return ReadConfigFile(&exists, &error);
}

void ToggleSwitch_WriteConfig() {
  // The start-up asks again next time; nothing else depends on the file.
  (void)plat::SafeSave(ToggleSwitch_ConfigPath(),
                       ToggleSwitch_ConfigText(P().config, MotionControl_ConfiguredAxisCount()));
}

int ToggleSwitch_Configure(plat::Instance instance, plat::Window* mainWindow) {
  if (MotionControl_Config().hardwarePresent != 1) return 1;
  bool exists = false;
  std::string error;
  if (ReadConfigFile(&exists, &error) == 1) return 1;
  // A file that is there says why it is not used before the dialog replaces it.
  if (exists)
    IoSettings_ReportUnusable(mainWindow, "toggle switch configuration file", "Toggle Switch Error",
                              ToggleSwitch_ConfigPath(), error);
  if (ToggleSwitch_ShowConfigDialog(instance, mainWindow) != 1) return 0;
  ToggleSwitch_WriteConfig();
  return 1;
}

void ToggleSwitch_StartPolling() {
  if (!PanelPolled()) return;
  if (plat::Window* main = App_MainWindow())
    plat::SetTimer(main, kToggleSwitchTimerId, kToggleSwitchPeriodMs, &ToggleSwitch_Poll);
}

void ToggleSwitch_StopPolling() {
  if (!PanelPolled()) return;
  plat::Window* main = App_MainWindow();
  if (main != nullptr) plat::KillTimer(main, kToggleSwitchTimerId);
  // A switch held at shut-down does not leave its axis running: no poll
  // will see it released.
  for (int axis = 0; axis < kMaxAxes; ++axis) {
    int& state = P().state[static_cast<size_t>(axis)];
    if (state == kToggleSwitchIdle) continue;
    MotionControl_StopContinuousMotion(main, axis);
    state = kToggleSwitchIdle;
  }
}

void ToggleSwitch_Poll(plat::Window*, unsigned, std::uintptr_t id, std::uint32_t) {
  if (id != kToggleSwitchTimerId) return;
  Panel& p = P();
  if (p.busy) return;
  p.busy = true;
  // Without a device that has inputs no switch can be told from a held one:
  // serve none, and pause nothing.
  if (DigitalIO_HasInputs() == 1) {
    const int runState = Session_RunState();
    const bool scanStep = MotionControl_IsScanStepExecuting() == 1;
    if (SwitchesServed(runState, scanStep)) ServeSwitches(App_MainWindow(), runState == kRunRunning && scanStep);
    ServePauseResume();
  }
  p.busy = false;
}

}  // namespace app
