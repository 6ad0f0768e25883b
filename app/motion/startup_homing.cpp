// The homing a 2D XY stage map needs, at start-up and from the control
// dialog: retraction of axes out of the way, X and Y (and the flagged
// other axes) driven against their home-side limits, the machine reference
// taken where they stop, the homed axes driven to 0 and the retracted axes
// returned. Every move is an all-axis go-to waited for; the emergency-stop
// watch lives in that wait and answers here through eStopDuringHoming.
#include "motion/startup_homing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/folders.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "io/output_conditions.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/move_progress.h"
#include "stagestate/machine_coordinates.h"
#include "motion/move_workers.h"
#include "motion/stage_homing_state.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// Longer than any stroke: the axis runs into its home-side limit switch.
constexpr float kLinearTravel = 2.0f;       // metres
constexpr float kRotaryTravel = 9.424778f;  // radians (540 degrees)
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kSilentNoticeMs = 4000;

constexpr const char* kAborted = "Execution aborted.";
constexpr const char* kEStopText =
    "The Emergency Stop button was pressed during the startup homing.\nQuarnel ZoZuza will now close.";
constexpr const char* kRetractText = "Error configuring axes to retract during Motion Control Startup.";
constexpr const char* kIoLine1 = "I/O Conditions are currently preventing stage motion.";
constexpr const char* kIoLine2 = "Quarnel ZoZuza will now close.";
constexpr const char* kMovingText =
    "The stage is homing for the 2D XY stage map.\nCancel stops the stage where it stands.";
constexpr const char* kNotHomedText =
    "The homing was cancelled and the stage stopped where it stood.\nThe stage has not been homed.";
constexpr const char* kNotAtStartText =
    "The move to the start position was cancelled and the stage stopped where it stood.\nThe stage is not at its "
    "start position.";
constexpr const char* kNoAnswerNotHomedText = "The stage controller did not answer.\nThe stage has not been homed.";
constexpr const char* kNoAnswerNotAtStartText =
    "The stage controller did not answer.\nThe stage is not at its start position.";
constexpr const char* kCancelledCaption = "Stage Homing";

struct BorrowedSettings {
  bool borrowed = false;
  std::array<AxisMotionSettings, kMaxAxes> saved;
};

SettingsToolboxMotionQuery gSettingsToolbox = nullptr;
// Set when a move of the homing was cancelled in its "Stage Moving"
// window: the homing moves nothing more. GUI thread.
bool gCancelled = false;
// The controller's silence count when the homing's current run began: a
// move whose controller did not answer (its driver has said so and
// counted it) ends the run like a cancel, and nothing it left counts as
// reached. GUI thread.
int gSilencesAtStart = 0;

bool NoAnswer() { return MotionControl_ControllerSilenceCount() != gSilencesAtStart; }

using Flags = std::array<int32_t, kMaxAxes>;
using Values = std::array<float, kMaxAxes>;

MotionStartupSettings& Settings() { return MotionControl_StartupSettings(); }
int AxisCount() { return MotionControl_ConfiguredAxisCount(); }

float Travel(int axis) {
  if (MotionControl_AxisRecord(axis).rotary != 0) return kRotaryTravel * Units_GetAngleFactor(Units_GetAngleUnit());
  return kLinearTravel * Units_GetLinearFactor(Units_GetLinearUnit());
}

Values Positions() {
  Values p{};
  for (int i = 0; i < kMaxAxes; ++i) p[static_cast<size_t>(i)] = MotionControl_GetAxisPosition(i);
  return p;
}

// The running velocity of every configured axis, 1.0 beyond them.
Values RunningVelocities() {
  Values v;
  v.fill(1.0f);
  for (int i = 0; i < AxisCount(); ++i) v[static_cast<size_t>(i)] = MotionControl_ActiveAxisSettings(i).velocity;
  return v;
}

// Each move of the homing may take minutes (2 m at the running velocity):
// the wait shows itself and may be cancelled.
void WaitShowingProgress(plat::Window* owner) {
  if (MotionControl_WaitForMoveEndShowingProgress(owner, kMovingText) == 0) gCancelled = true;
}

void MoveAndWait(plat::Window* owner, const Flags& moveFlags, const Values& targets, const Flags& corrections,
                 Values velocities) {
  if (gCancelled || NoAnswer()) return;
  MotionControl_StartAllAxisGoTo(owner, moveFlags.data(), targets.data(), corrections.data(), velocities.data());
  WaitShowingProgress(owner);
}

// The retraction entry's axis, 0-based, or -1 for an axis the stage does
// not have: such an entry is never moved.
int EntryAxis(const MotionRetractEntry& e) {
  return e.axisNumber >= 1 && e.axisNumber <= AxisCount() ? e.axisNumber - 1 : -1;
}
int RetractCount() { return std::clamp(Settings().retractCount, 0, kMaxAxes); }

bool EStopSeen() { return MotionControl_IsEStopDuringHoming() == 1; }
bool Halted() { return EStopSeen() || gCancelled || NoAnswer(); }

// A new run of the homing's steps: nothing cancelled, no silence yet.
void BeginRun() {
  gCancelled = false;
  gSilencesAtStart = MotionControl_ControllerSilenceCount();
}
bool StopMotionActive() { return InputMonitoring_IsStopMotionActive() == 1; }

int ShowEStopMessage() {
  App_MessageBox(nullptr, kEStopText, kAborted, plat::kMbOk);
  return 0;
}

// Serves the thread's messages for `ms`, so the message window paints.
void ServeMessagesFor(uint32_t ms) {
  const uint64_t end = plat::GetTickCount64() + ms;
  while (plat::GetTickCount64() < end) {
    plat::Msg msg;
    for (int i = 0; i < 64 && plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmRemove); ++i) {
      plat::TranslateMessage(&msg);
      plat::DispatchMessage(&msg);
    }
    plat::Sleep(10);
  }
}

int ShowIoConditionsMessage(plat::Window* owner) {
  const std::string text = std::string(kIoLine1) + " " + kIoLine2;
  App_MessageBox(owner, text.c_str(), "ERROR!", plat::kMbOk);
  if (App_IsSilentMode() == 1) {
    App_ShowMessageWindow(owner, kIoLine1, kIoLine2, "Quarnel ZoZuza");
    ServeMessagesFor(kSilentNoticeMs);
    App_CloseMessageWindow();
  }
  return 0;
}

int ShowCancelledMessage(plat::Window* owner, const char* text) {
  App_MessageBox(owner, text, kCancelledCaption, plat::kMbOk | plat::kMbIconWarning);
  return 0;
}

int ShowNoAnswerMessage(plat::Window* owner, const char* text) {
  App_MessageBox(owner, text, kCancelledCaption, plat::kMbOk | plat::kMbIconWarning);
  return 0;
}

int ShowRetractMessage() {
  App_MessageBox(nullptr, kRetractText, kAborted, plat::kMbOk);
  return 0;
}

// Replaces the configured axes' motion settings by the chosen Settings
// Toolbox button's, when the start-up settings ask for it and the button
// holds some.
BorrowedSettings BorrowSettingsToolboxMotion(plat::Window* owner) {
  BorrowedSettings b;
  const MotionStartupSettings& s = Settings();
  if (s.useSettingsToolboxForHoming != 1 || gSettingsToolbox == nullptr) return b;
  if (s.settingsToolboxButton < 1 || s.settingsToolboxButton > kMaxAxes) return b;
  SettingsToolboxMotionSettings button;
  if (gSettingsToolbox(s.settingsToolboxButton, &button) != 1) return b;
  b.borrowed = true;
  for (int i = 0; i < AxisCount(); ++i) {
    AxisMotionSettings& axis = MotionControl_ActiveAxisSettings(i);
    b.saved[static_cast<size_t>(i)] = axis;
    axis.velocity = button.velocity[i];
    axis.acceleration = button.acceleration[i];
    axis.deceleration = button.deceleration[i];
    axis.convergenceTolerance = button.convergenceTolerance[i];
  }
  MotionControl_SetAccelerationDeceleration(owner);
  return b;
}

void PutBorrowedSettingsBack(plat::Window* owner, const BorrowedSettings& b) {
  if (!b.borrowed) return;
  for (int i = 0; i < AxisCount(); ++i) {
    AxisMotionSettings& axis = MotionControl_ActiveAxisSettings(i);
    const AxisMotionSettings& saved = b.saved[static_cast<size_t>(i)];
    axis.velocity = saved.velocity;
    axis.acceleration = saved.acceleration;
    axis.deceleration = saved.deceleration;
    axis.convergenceTolerance = saved.convergenceTolerance;
  }
  MotionControl_SetAccelerationDeceleration(owner);
}

}  // namespace

StageHomingState& StageHoming() {
  static StageHomingState state;
  return state;
}

void MotionControl_ResetStartupHomingForTest() {
  StageHomingState& h = StageHoming();
  h.running.store(0);
  h.eStopDuringHoming.store(0);
  h.homedAxes.fill(0);
  h.homingCompleted = 0;
  h.warningPlacement = WindowPlacement{};
  h.controlPlacement = WindowPlacement{};
}

int MotionControl_IsStartupHomingRunning() { return StageHoming().running.load(); }
void MotionControl_SetStartupHomingRunning(int running) { StageHoming().running.store(running); }
int MotionControl_IsEStopDuringHoming() { return StageHoming().eStopDuringHoming.load(); }
void MotionControl_SetEStopDuringHoming() { StageHoming().eStopDuringHoming.store(1); }
int MotionControl_IsStageMapHomingCompleted() { return StageHoming().homingCompleted; }

SettingsToolboxMotionQuery MotionControl_GetSettingsToolboxHook() { return gSettingsToolbox; }
void MotionControl_SetSettingsToolboxHook(SettingsToolboxMotionQuery query) {
  App_NoteRegistration("MotionControl_SetSettingsToolboxHook", query != nullptr);
  gSettingsToolbox = query;
}

int MotionControl_RetractAxesBeforeHoming(plat::Window* owner) {
  const MotionStartupSettings& s = Settings();
  const int count = RetractCount();
  const Flags noCorrection{};
  if (s.retractSimultaneously == 1) {
    Flags moveFlags{};
    Values targets = Positions();
    for (int k = 0; k < count; ++k) {
      const MotionRetractEntry& e = s.retractEntries[k];
      const int axis = EntryAxis(e);
      if (axis < 0 || moveFlags[static_cast<size_t>(axis)] == 1) continue;  // the first entry naming it decides
      moveFlags[static_cast<size_t>(axis)] = 1;
      targets[static_cast<size_t>(axis)] += e.limitSide == 0 ? Travel(axis) : -Travel(axis);
    }
    if (!Halted()) MoveAndWait(owner, moveFlags, targets, noCorrection, RunningVelocities());
    return 1;
  }
  for (int k = 0; k < count; ++k) {
    const MotionRetractEntry& e = s.retractEntries[k];
    const int axis = EntryAxis(e);
    if (axis < 0) continue;
    if (Halted()) return 1;
    Flags moveFlags{};
    moveFlags[static_cast<size_t>(axis)] = 1;
    Values targets = Positions();
    targets[static_cast<size_t>(axis)] += e.limitSide == 0 ? Travel(axis) : -Travel(axis);
    MoveAndWait(owner, moveFlags, targets, noCorrection, RunningVelocities());
  }
  return 1;
}

int MotionControl_ReturnRetractedAxes(plat::Window* owner) {
  const MotionStartupSettings& s = Settings();
  const int count = RetractCount();
  const Flags noCorrection{};
  if (s.retractSimultaneously == 1) {
    Flags moveFlags{};
    Values targets = Positions();
    for (int k = 0; k < count; ++k) {
      const MotionRetractEntry& e = s.retractEntries[k];
      const int axis = EntryAxis(e);
      if (axis < 0 || e.returnAfterHoming != 1) continue;
      moveFlags[static_cast<size_t>(axis)] = 1;
      targets[static_cast<size_t>(axis)] = 0.0f;
    }
    if (!Halted()) MoveAndWait(owner, moveFlags, targets, noCorrection, RunningVelocities());
    return 1;
  }
  for (int k = count - 1; k >= 0; --k) {
    const MotionRetractEntry& e = s.retractEntries[k];
    const int axis = EntryAxis(e);
    if (axis < 0 || e.returnAfterHoming != 1) continue;
    if (Halted()) return 1;
    Flags moveFlags{};
    moveFlags[static_cast<size_t>(axis)] = 1;
    Values targets = Positions();
    targets[static_cast<size_t>(axis)] = 0.0f;
    MoveAndWait(owner, moveFlags, targets, noCorrection, RunningVelocities());
  }
  return 1;
}

void MotionControl_HomeXYAxes(plat::Window* owner, int homeOtherAxes) {
  const MotionStartupSettings& s = Settings();
  const MotionControlConfig& config = MotionControl_Config();
  Values targets = Positions();
  for (int i = 0; i < AxisCount(); ++i) {
    const int polarity = MotionControl_AxisRecord(i).homePolarity;
    if (polarity == 0) targets[static_cast<size_t>(i)] += Travel(i);
    else if (polarity == 1) targets[static_cast<size_t>(i)] -= Travel(i);
  }
  Flags moveFlags{};
  moveFlags[0] = moveFlags[1] = 1;
  // The other flagged axes: those the encoder board reads go there by the
  // go-to; every one of them also runs continuously into its limit below.
  Flags running{};
  if (homeOtherAxes == 1) {
    for (int i = 2; i < AxisCount(); ++i) {
      if (s.homeAxisDuring2DMapping[i] != 1) continue;
      if (MotionControl_AxisRecord(i).hasEncoder == 1 && config.encoderBoardPresent == 1)
        moveFlags[static_cast<size_t>(i)] = 1;
      const int polarity = MotionControl_AxisRecord(i).homePolarity;
      if (polarity == 2) continue;
      running[static_cast<size_t>(i)] = 1;
    }
  }
  Values velocities = RunningVelocities();
  const Flags noCorrection{};
  MotionControl_StartAllAxisGoTo(owner, moveFlags.data(), targets.data(), noCorrection.data(), velocities.data());
  for (int i = 2; i < kMaxAxes; ++i)
    if (running[static_cast<size_t>(i)] == 1)
      MotionControl_StartContinuousMotion(owner, i, MotionControl_ActiveAxisSettings(i).velocity,
                                          MotionControl_AxisRecord(i).homePolarity == 0 ? 1 : 0);
  WaitShowingProgress(owner);
  for (int i = 2; i < kMaxAxes; ++i)
    if (running[static_cast<size_t>(i)] == 1) MotionControl_StopContinuousMotion(owner, i);
}

int MotionControl_RunHomingSequence(plat::Window* owner, int homeOtherAxes) {
  BeginRun();
  if (StopMotionActive()) return ShowIoConditionsMessage(owner);
  if (Settings().retractBeforeHoming == 1 && MotionControl_RetractAxesBeforeHoming(owner) != 1)
    return ShowRetractMessage();
  if (EStopSeen()) return ShowEStopMessage();
  if (gCancelled) return ShowCancelledMessage(owner, kNotHomedText);
  if (NoAnswer()) return ShowNoAnswerMessage(owner, kNoAnswerNotHomedText);
  if (StopMotionActive()) return ShowIoConditionsMessage(owner);
  MotionControl_HomeXYAxes(owner, homeOtherAxes);
  if (EStopSeen()) return ShowEStopMessage();
  if (gCancelled) return ShowCancelledMessage(owner, kNotHomedText);
  if (NoAnswer()) return ShowNoAnswerMessage(owner, kNoAnswerNotHomedText);
  if (StopMotionActive()) return ShowIoConditionsMessage(owner);
  return 1;
}

void MotionControl_SetMachineCoordinateOffsets(plat::Window* owner, int allAxes) {
  const int count = allAxes == 1 ? AxisCount() : std::min(2, AxisCount());
  for (int axis = 0; axis < count; ++axis) {
    MotionControl_ReadAxisPosition(owner, axis);
    const float factor = MotionControl_AxisRecord(axis).rotary != 0
                             ? Units_GetRotaryAxisFactor(Units_GetAngleUnit())
                             : Units_GetLinearFactor(Units_GetLinearUnit());
    const float offset = -MotionControl_GetAxisPosition(axis) / factor;
    MotionControl_SetMachineCoordinateOffset(axis, offset);
    MotionControl_SetCoordinateOffsetAllSystems(axis, offset);
    const std::string caption = plat::FormatC("Motion Control Machine Coordinate System Offset Axis %d", axis);
    const std::string text = plat::FormatC("%f", static_cast<double>(offset));
    Log_AppendEntry(owner, text.c_str(), caption.c_str());
  }
  MotionControl_SetMachineCoordinatesValid();
}

int MotionControl_MoveToStartPosition(plat::Window* owner, int homeOtherAxes) {
  BeginRun();
  const MotionStartupSettings& s = Settings();
  Flags moveFlags{};
  moveFlags[0] = moveFlags[1] = 1;
  if (homeOtherAxes == 1)
    for (int i = 2; i < AxisCount(); ++i) moveFlags[static_cast<size_t>(i)] = s.homeAxisDuring2DMapping[i] == 1 ? 1 : 0;
  Flags corrections;
  corrections.fill(1);
  Values ones;
  ones.fill(1.0f);
  MoveAndWait(owner, moveFlags, Values{}, corrections, ones);
  if (EStopSeen()) return ShowEStopMessage();
  if (gCancelled) return ShowCancelledMessage(owner, kNotAtStartText);
  if (NoAnswer()) return ShowNoAnswerMessage(owner, kNoAnswerNotAtStartText);
  if (StopMotionActive()) return ShowIoConditionsMessage(owner);
  if (s.retractBeforeHoming == 1 && MotionControl_ReturnRetractedAxes(owner) != 1) return ShowRetractMessage();
  if (EStopSeen()) return ShowEStopMessage();
  if (gCancelled) return ShowCancelledMessage(owner, kNotAtStartText);
  if (NoAnswer()) return ShowNoAnswerMessage(owner, kNoAnswerNotAtStartText);
  if (StopMotionActive()) return ShowIoConditionsMessage(owner);
  return 1;
}

int MotionControl_StartupHoming(plat::Window* owner) {
  const MotionStartupSettings& s = Settings();
  // A settings file that is there but was not read completely leaves its
  // retraction and homing choices unknown: better no homing than a wrong one.
  if (MotionControl_IsStageMap2DActive() != 1 || s.mapStartupDisabled == 1) return 1;
  MotionControl_ClearAbortFlag();
  const BorrowedSettings borrowed = BorrowSettingsToolboxMotion(owner);
  if (s.warnBeforeHoming == 1 && MotionControl_ShowStageMapHomingWarning(owner) != 1) return 0;
  const int homeOthers = s.homeOtherAxesDuring2DMapping == 1 ? 1 : 0;
  MotionControl_SetStartupHomingRunning(1);
  // A homing the user cancelled or whose controller did not answer (its
  // box said so; the stage stands still) lets the start-up go on with the
  // stage not homed; any other failure ends it.
  const auto failed = [&] {
    MotionControl_SetStartupHomingRunning(0);
    if (!gCancelled && !NoAnswer()) return 0;
    PutBorrowedSettingsBack(owner, borrowed);
    return 1;
  };
  if (MotionControl_RunHomingSequence(owner, homeOthers) != 1) return failed();
  plat::Sleep(kSettleMs);
  MotionControl_SetMachineCoordinateOffsets(owner, homeOthers);
  if (MotionControl_MoveToStartPosition(owner, homeOthers) != 1) return failed();
  PutBorrowedSettingsBack(owner, borrowed);
  StageHomingState& h = StageHoming();
  for (int i = 0; i < kMaxAxes; ++i)
    h.homedAxes[static_cast<size_t>(i)] = i < AxisCount() ? s.homeAxisDuring2DMapping[i] : 0;
  MotionControl_SetStartupHomingRunning(0);
  return 1;
}

void MotionControl_InitStageMap2DState() {
  if (MotionControl_Config().axisCount < 2) return;
  if (MotionControl_IsStageMap2DActive() == 1)
    MotionControl_SetStageMap2DPath(plat::JoinPath(App_Folders().root, "qnZoZuza.2dxymap"));
  StageHomingState& h = StageHoming();
  if (h.homedAxes[0] == 1 && h.homedAxes[1] == 1) h.homingCompleted = 1;
}

}  // namespace app
