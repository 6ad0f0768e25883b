// The multi-magnification lens' settings, its axis and its moves: the
// start-up and shut-down calls, the file through the safe save, the set-up
// of the lens axis in the stage records, the turn to a position on the
// displacement worker and homing. The window is multi_mag_window.cpp's.
#include "motion/multi_mag.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "io/output_conditions.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/ids.h"
#include "motion/move_workers.h"
#include "motion/multi_mag_file.h"
#include "motion/parcentrality.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kCaption = "ERROR!";
constexpr const char* kStopMotion = "I/O Conditions are currently preventing stage motion.";
// The file is some ninety short lines; anything near this size is not one.
constexpr std::uint64_t kFileLimit = 1 << 20;
constexpr float kHomingTurn = -1000.0f;  // revolutions, towards the turret's stop
constexpr std::uint32_t kStartWaitMs = 1000;
constexpr std::uint32_t kSettleMs = 500;

// Last reading of the lens, written by the poll on the GUI thread and read by
// the move on the caller's thread.
std::atomic<float>& Reading() {
  static std::atomic<float> reading{0.0f};
  return reading;
}

bool AxisInRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

// What the servo drives' keep-alive thread reads of the record, copied
// whenever the start-up changes it, so that thread never reads the record
// while the start-up rewrites it.
struct PublishedLens {
  std::atomic<int> enabled{0};
  std::atomic<int> axisIndex{3};
};

PublishedLens& Published() {
  static PublishedLens lens;
  return lens;
}

void Publish() {
  Published().enabled.store(MultiMag_Settings().enabled == 1 ? 1 : 0);
  Published().axisIndex.store(MultiMag_Settings().axisIndex);
}

// Serves the messages sent to this thread without removing any, then gives
// the processor away for a millisecond.
void PeekPass() {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  plat::Sleep(1);
}

void WaitMs(std::uint32_t ms) {
  const std::uint64_t start = plat::GetTickCount64();
  while (plat::GetTickCount64() - start < ms) PeekPass();
}

bool LensTurning(plat::Window* owner, int axis) {
  return MotionControl_IsAxisMoving(owner, axis) != 0 && MotionControl_IsDisplacementRunning() != 0;
}

}  // namespace

MultiMagLensSettings& MultiMag_Settings() {
  static MultiMagLensSettings settings;
  return settings;
}

void MultiMag_SetDefaults() {
  MultiMag_Settings() = MultiMagLensSettings{};
  Publish();
}

int MultiMag_IsLensControlEnabled() { return Published().enabled.load(); }
int MultiMag_LensAxisIndex() { return Published().axisIndex.load(); }

int MultiMag_Initialize() {
  MultiMag_SetDefaults();
  // The lens' parcentrality records and their file come with the lens.
  MultiMagParcentrality_Initialize(App_MainWindow());
  if (MultiMag_LoadSettings(App_MainWindow()) == 1) MultiMag_ApplyAxisSettings();
  return 1;
}

void MultiMag_Shutdown() {
  MultiMagParcentrality_Shutdown();
  MultiMag_CloseWindow();
}

void MultiMag_InitializeMenu() { App_EnableMenuCommand(kCmdMultiMag, MultiMag_Settings().enabled == 1); }

int MultiMag_LoadSettings(plat::Window* owner) {
  const std::string path = MultiMag_SettingsPath();
  if (!plat::FileExists(path)) return 0;
  auto text = plat::ReadFile(path, kFileLimit);
  const int read = text ? MultiMag_ParseSettings(*text, &MultiMag_Settings()) : 0;
  Publish();
  if (read == 1) return 1;
  const std::string message = plat::FormatC("%s %s", "Error reading file", path.c_str());
  App_MessageBox(owner, message.c_str(), kCaption, 0);
  return 0;
}

int MultiMag_SaveSettings(plat::Window* owner) {
  const std::string path = MultiMag_SettingsPath();
  if (plat::SafeSave(path, MultiMag_SettingsText(MultiMag_Settings()))) return 1;
  const std::string message = plat::FormatC("%s %s", "Cannot open file", path.c_str());
  App_MessageBox(owner, message.c_str(), kCaption, 0);
  return 0;
}

void MultiMag_ApplyAxisSettings() {
  MultiMagLensSettings& s = MultiMag_Settings();
  const MotionControlConfig& config = MotionControl_Config();
  // An index from the file beyond the stage's twenty records configures
  // nothing, as a stage without the hardware does.
  if (s.enabled != 1 || config.hardwarePresent != 1 || config.encoderBoardPresent != 1 ||
      config.motorControllerPresent != 1 || !AxisInRange(s.axisIndex) || !AxisInRange(s.encoderChannel)) {
    s.axisIndex = 0;
    s.encoderChannel = 0;
    Publish();
    return;
  }
  plat::Window* main = App_MainWindow();
  StageAxisRecord& axis = MotionControl_AxisRecord(s.axisIndex);
  axis.rotary = 0;
  axis.hasEncoder = 1;
  axis.encoderChannel = s.encoderChannel;
  axis.encoderPolarity = s.encoderPolarity;
  axis.encoderResolution = s.countsPerRevolution;
  MotionControl_SetupEncoderChannel(main, s.axisIndex);
  axis.name = s.axisLetter;
  std::memset(axis.driveIpAddress, 0, sizeof axis.driveIpAddress);
  std::memcpy(axis.driveIpAddress, s.driveIpAddress.data(),
              std::min(s.driveIpAddress.size(), sizeof axis.driveIpAddress - 1));
  axis.limitSwitches = 0;
  axis.motorPolarity = s.motorPolarity;
  axis.threadsPerInch = s.threadsPerInch;
  AxisMotionSettings& m = MotionControl_ActiveAxisSettings(s.axisIndex);
  m.velocity = s.velocity;
  m.acceleration = s.acceleration;
  m.deceleration = s.deceleration;
  m.convergenceTolerance = s.convergenceTolerance;
  m.initialVelocityPercent = s.initialVelocityPercent;
  m.rampUpSteps = s.rampUpSteps;
  m.rampDownSteps = s.rampDownSteps;
  m.holdCurrentPercent = s.holdCurrentPercent;
  m.runCurrentPercent = s.runCurrentPercent;
  m.jogSlow = s.jogSlow;
  m.jogMedium = s.jogMedium;
  m.jogFast = s.jogFast;
  m.joystickPolarity = 0;
  Publish();
  MotionControl_SetupAxis(main, s.axisIndex);
}

float MultiMag_CurrentReading() { return Reading().load(); }

void MultiMag_RefreshFromEncoder() {
  const MultiMagLensSettings& s = MultiMag_Settings();
  if (s.enabled != 1 || !AxisInRange(s.axisIndex)) return;
  MotionControl_ReadAxisPosition(App_MainWindow(), s.axisIndex);
  const double counts = MotionControl_GetEncoderBoardCount(s.axisIndex);
  const double perRevolution = s.countsPerRevolution;
  Reading().store(static_cast<float>(std::fabs(perRevolution) > 1e-10 ? counts / perRevolution : counts));
  MultiMag_ShowReading();
}

namespace {

// The turn itself; false when it was not started (a displacement runs, the
// stop-motion input holds the stage, or no lens axis) or, waited for, did
// not end within the stage's wait limit.
bool Turn(plat::Window* owner, float target, int waitForStop) {
  const MultiMagLensSettings& s = MultiMag_Settings();
  if (MotionControl_IsDisplacementRunning() != 0) return false;
  if (InputMonitoring_IsStopMotionActive() != 0) {
    App_MessageBox(owner, kStopMotion, kCaption, 0);
    return false;
  }
  const int axis = s.axisIndex;
  if (!AxisInRange(axis)) return false;
  MotionControl_ClearDisplacementAbortFlag();
  MotionControl_ClearAbortFlag();
  // The worker turns the lens by target minus the entry of its axis.
  float positions[kMaxAxes] = {};
  positions[axis] = MultiMag_CurrentReading();
  MotionControl_StartDisplacement(owner, axis, target, s.velocity, positions);

  const std::uint64_t start = plat::GetTickCount64();
  while (!LensTurning(owner, axis) && plat::GetTickCount64() - start <= kStartWaitMs) PeekPass();
  // Settles while the window stays served (the lens' drive may report to it).
  WaitMs(kSettleMs);
  if (waitForStop != 1 || MotionControl_IsAxisMoving(owner, axis) == 0) return true;
  // Bounded as the stage's own waits for an axis are.
  const std::uint64_t limit = MotionControl_StageWaitLimitMs();
  const std::uint64_t turning = plat::GetTickCount64();
  while (MotionControl_IsDisplacementRunning() != 0 && MotionControl_IsDisplacementAborted() == 0 &&
         MotionControl_IsAxisMoving(owner, axis) != 0) {
    if (plat::GetTickCount64() - turning >= limit) {
      // A lens still turning this long has met no stop: it is stopped
      // where it is, which is no known position.
      MotionControl_StopAxis(owner, axis);
      return false;
    }
    PeekPass();
  }
  return true;
}

}  // namespace

void MultiMag_MoveToPosition(plat::Window* owner, float target, int waitForStop) { Turn(owner, target, waitForStop); }

// The zero is the turret's stop only when the turn reached it: a refused or
// aborted turn leaves the positions as they were.
void MultiMag_Home(plat::Window* owner) {
  if (MotionControl_IsDisplacementRunning() != 0) return;
  if (!Turn(owner, kHomingTurn, 1) || MotionControl_IsDisplacementAborted() != 0) return;
  MotionControl_ZeroAxisPosition(owner, MultiMag_Settings().axisIndex);
}

}  // namespace app
