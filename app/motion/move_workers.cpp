// The move workers. Each kind keeps its running flag and its abort flag as
// atomics; a start wins the flag with one test-and-set before it copies
// the caller's arrays, so two starters of one kind never both run and no
// worker ever reads a caller's storage after the start has returned.
//
// The go-to-position and single-axis go-to workers share one flag and the
// targets they keep between moves (a single-axis go-to leaves the other
// axes' targets as the last go-to set them); only the worker holding the
// flag touches them.
//
// The platform sets no thread priorities, so every worker runs at the
// normal one (homing would run below it).
#include "motion/move_workers.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/control_window.h"
#include "motion/dc_motor.h"
#include "motion/five_axis.h"
#include "motion/dispatch.h"
#include "motion/joystick.h"
#include "stagestate/machine_coordinates.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "motion/program_hooks.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

using FloatAxes = std::array<float, kMaxAxes>;
using FlagAxes = std::array<int32_t, kMaxAxes>;

// The worker's stack in the program's own words; the platform raises it to
// what a thread here needs.
constexpr size_t kWorkerStack = 4096;
constexpr float kHomingTravelLinear = 2.0f;        // metres
constexpr float kHomingTravelRotary = 9.424778f;   // 3 pi
constexpr uint32_t kSettleBeforeZeroMs = 1000;
// A worker sees an abort within one exchange with the stage; homing
// settles a second before it ends.
constexpr uint64_t kShutdownWaitMs = 10000;
constexpr const char* kAxisLockLine =
    "Manual Axis Lock is enabled and preventing motion for at least one axis in this operation.";

struct GoToRequest {
  plat::Window* owner = nullptr;
  FlagAxes moveFlags{};
  FloatAxes targets{};
  FlagAxes correctionFlags{};
  FloatAxes velocities{};
  // For the arrival check of incremental targets: where the axes were when
  // the go-to was accepted.
  int incremental = 0;
  FloatAxes startPositions{};
};

struct DisplacementRequest {
  plat::Window* owner = nullptr;
  int axis = 0;
  float target = 0.0f;
  float velocity = 0.0f;
  FloatAxes positions{};
};

struct WorkerState {
  std::atomic<int> moving{0};
  std::atomic<int> motionAborted{0};
  std::atomic<int> suppressArrivalCheck{0};
  std::atomic<int> goToPositionRunning{0};
  std::atomic<int> displacementRunning{0};
  std::atomic<int> displacementAborted{0};
  std::atomic<int> homing{0};
  // Held by the go-to-position flag's owner only.
  FloatAxes goToTargets{};
};

WorkerState& S() {
  static WorkerState state;
  return state;
}

bool TakeFlag(std::atomic<int>& flag) {
  int idle = 0;
  return flag.compare_exchange_strong(idle, 1);
}

// Starts `body` on a thread that lives on its own; `flag` is the only
// handle. When no thread can be had the move is dropped as a busy one is.
void StartWorker(std::atomic<int>& flag, std::function<void()> body) {
  plat::Thread thread;
  if (!thread.Start(std::move(body), kWorkerStack).ok()) {
    flag.store(0);
    return;
  }
  thread.Detach();
}

// One pass of a wait: messages sent to this thread are served, then the
// processor is given away for a millisecond.
void WaitPass() {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  plat::Sleep(1);
}

FloatAxes ActiveVelocities() {
  FloatAxes v{};
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) v[static_cast<size_t>(i)] = MotionControl_ActiveAxisSettings(i).velocity;
  return v;
}

void PostAxisLockLine() {
  StatusBox_PostMessage(kAxisLockLine);
  StatusBox_Paint();
}

// Move flags of the axes that are not locked; true when any is.
bool UnlockedAxes(FlagAxes& moveFlags, int count) {
  bool anyLocked = false;
  for (int i = 0; i < count; ++i) {
    const int locked = MotionControl_IsAxisLocked(i);
    moveFlags[static_cast<size_t>(i)] = locked ? 0 : 1;
    anyLocked = anyLocked || locked;
  }
  return anyLocked;
}

void GoTo(plat::Window* owner, const FlagAxes& moveFlags, const FloatAxes& targets, const FlagAxes& correctionFlags,
          FloatAxes& velocities) {
  MotionControl_StartAllAxisGoTo(owner, moveFlags.data(), targets.data(), correctionFlags.data(),
                                 velocities.data());
}

void GoToAndWait(plat::Window* owner, const FlagAxes& moveFlags, const FloatAxes& targets,
                 const FlagAxes& correctionFlags, FloatAxes& velocities) {
  GoTo(owner, moveFlags, targets, correctionFlags, velocities);
  MotionControl_WaitForMoveEnd(0);
}

// Moves the axes one at a time in the order the user chose.
void MoveInSequence(plat::Window* owner, const FloatAxes& targets, const FlagAxes& correctionFlags,
                    FloatAxes& velocities) {
  FlagAxes moveFlags{};
  const std::array<int32_t, kMaxAxes> sequence = MotionControl_AxisSequence();
  for (int k = 0; k < MotionControl_ConfiguredAxisCount(); ++k) {
    const int axis = sequence[static_cast<size_t>(k)];
    if (axis < 0 || axis >= kMaxAxes) continue;
    moveFlags[static_cast<size_t>(axis)] = 1;
    GoToAndWait(owner, moveFlags, targets, correctionFlags, velocities);
    moveFlags[static_cast<size_t>(axis)] = 0;
    if (MotionControl_WatchdogTripped() == 1 || S().motionAborted.load() == 1) break;
  }
}

int RetractAxis() {
  const int r = MotionControl_GetRetractAxis();
  return r < 0 || r >= kMaxAxes ? 0 : r;
}

// Sends the retraction axis alone to its retracted position and waits.
void Retract(plat::Window* owner, const FloatAxes& targets, FloatAxes& velocities) {
  const int r = RetractAxis();
  FlagAxes moveFlags{};
  moveFlags[static_cast<size_t>(r)] = 1;
  FloatAxes retracted = targets;
  retracted[static_cast<size_t>(r)] = MotionControl_GetRetractPosition() * MotionControl_UnitFactor(r);
  FlagAxes correctionFlags;
  correctionFlags.fill(1);
  GoToAndWait(owner, moveFlags, retracted, correctionFlags, velocities);
}

// The window's "Go To..." targets of the configured axes into `targets`.
void TakeWindowTargets(FloatAxes& targets) {
  FloatAxes window = targets;
  MotionControl_ReadGoToTargets(window.data());
  MotionControl_ShowGoToTargets(window.data());
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) targets[static_cast<size_t>(i)] = window[static_cast<size_t>(i)];
}

// The five-axis transforms of a manual Go All work in metres.
void ApplyManualTransforms(FloatAxes& targets) {
  if (MotionControl_AreManualTransformsOn() != 1) return;
  const float height = targets[2] / MotionControl_UnitFactor(2) + MotionControl_GetChuckOffset();
  for (int i = 0; i < kMaxAxes; ++i) targets[static_cast<size_t>(i)] /= MotionControl_UnitFactor(i);
  if (MotionControl_IsManualRotationTransformOn() == 1) MotionControl_ApplyRotationTransform(targets.data());
  MotionControl_ApplyChuckOffsetTransform(targets.data());
  if (MotionControl_AreManualCorrectionsOn() == 1) MotionControl_ApplyFiveAxisCorrection(height, targets.data());
  for (int i = 0; i < kMaxAxes; ++i) targets[static_cast<size_t>(i)] *= MotionControl_UnitFactor(i);
}

// An axis outside its tolerance after a program's move is the program's
// convergence error; the bounds count as arrived. Incremental targets are
// checked against where the axis was when the go-to was accepted.
void CheckArrival(const GoToRequest& r) {
  if (MotionControl_FailOnNonConvergence() != 1 || Session_RunState() != kRunRunning ||
      S().suppressArrivalCheck.load() == 1)
    return;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    const StageAxisRecord& axis = MotionControl_AxisRecord(i);
    if (r.moveFlags[k] != 1 || axis.motorized != 1 || axis.hasEncoder != 1) continue;
    const float tolerance =
        std::fabs(MotionControl_ActiveAxisSettings(i).convergenceTolerance) * MotionControl_UnitFactor(i);
    const float target = r.incremental == 1 ? r.startPositions[k] + r.targets[k] : r.targets[k];
    const float position = MotionControl_GetAxisPosition(i);
    if (position > target + tolerance || position < target - tolerance) {
      MotionControl_ReportAxisConvergenceError(nullptr, i);
      return;
    }
  }
}

void AllAxisGoToWorker(const GoToRequest& r) {
  if (S().motionAborted.load() != 1)
    MotionControl_Driver().AllAxisGoTo(r.owner, r.moveFlags.data(), r.targets.data(), r.correctionFlags.data(),
                                       r.velocities.data());
  if (MotionControl_HasDcMotorAxes() && S().motionAborted.load() != 1)
    MotionControl_Neighbours().DcAllAxisGoTo(r.owner, r.moveFlags.data(), r.targets.data(),
                                             r.correctionFlags.data(), r.velocities.data());
  CheckArrival(r);
  S().moving.store(0);
}

struct GoToPositionRequest {
  plat::Window* owner = nullptr;
  int fromWindow = 0;
  FloatAxes targets{};
  int waitAtEnd = 0;
  int sequenceAllowed = 0;
};

void GoToPositionWorker(const GoToPositionRequest& r) {
  FloatAxes& targets = S().goToTargets;
  const int count = MotionControl_ConfiguredAxisCount();
  if (r.fromWindow == 1) {
    TakeWindowTargets(targets);
    ApplyManualTransforms(targets);
  } else {
    for (int i = 0; i < count; ++i) targets[static_cast<size_t>(i)] = r.targets[static_cast<size_t>(i)];
  }
  FloatAxes velocities = ActiveVelocities();
  FlagAxes correctionFlags;
  correctionFlags.fill(1);
  const MotionControlSettings& settings = MotionControl_Settings();

  if (r.sequenceAllowed == 1 && settings.moveInSequence == 1) {
    // The user's order; locks and retraction do not apply.
    if (MotionControl_ShowAxisSequenceDialog(r.owner) == 1)
      MoveInSequence(r.owner, targets, correctionFlags, velocities);
  } else if (settings.alwaysRetract == 1) {
    // The retraction axis goes up first whatever its lock, the others move,
    // and it comes back last only when it is free to.
    const int retract = RetractAxis();
    Retract(r.owner, targets, velocities);
    FlagAxes moveFlags{};
    const bool anyLocked = UnlockedAxes(moveFlags, kMaxAxes);
    moveFlags[static_cast<size_t>(retract)] = 0;
    if (anyLocked) PostAxisLockLine();
    GoToAndWait(r.owner, moveFlags, targets, correctionFlags, velocities);
    if (!MotionControl_IsAxisLocked(retract)) {
      moveFlags.fill(0);
      moveFlags[static_cast<size_t>(retract)] = 1;
      GoToAndWait(r.owner, moveFlags, targets, correctionFlags, velocities);
    }
  } else {
    FlagAxes moveFlags{};
    if (UnlockedAxes(moveFlags, kMaxAxes)) PostAxisLockLine();
    GoTo(r.owner, moveFlags, targets, correctionFlags, velocities);
    if (r.waitAtEnd == 1) MotionControl_WaitForMoveEnd(0);
  }
  S().goToPositionRunning.store(0);
}

struct SingleAxisRequest {
  plat::Window* owner = nullptr;
  int axis = 0;
  int fromWindow = 0;
  float target = 0.0f;
  int waitAtEnd = 0;
};

void SingleAxisGoToWorker(const SingleAxisRequest& r) {
  FloatAxes& targets = S().goToTargets;
  if (r.fromWindow == 1)
    TakeWindowTargets(targets);
  else
    targets[static_cast<size_t>(r.axis)] = r.target;
  FloatAxes velocities = ActiveVelocities();
  FlagAxes correctionFlags;
  correctionFlags.fill(1);
  // The retraction axis stays up while another axis moves alone.
  const bool retract = MotionControl_Settings().alwaysRetract == 1 && r.axis != RetractAxis();
  if (retract) Retract(r.owner, targets, velocities);
  FlagAxes moveFlags{};
  moveFlags[static_cast<size_t>(r.axis)] = 1;
  GoTo(r.owner, moveFlags, targets, correctionFlags, velocities);
  if (retract) {
    MotionControl_WaitForMoveEnd(0);
    Retract(r.owner, targets, velocities);
  } else if (r.waitAtEnd == 1) {
    MotionControl_WaitForMoveEnd(0);
  }
  S().goToPositionRunning.store(0);
}

void DisplacementWorker(const DisplacementRequest& r) {
  if (S().displacementAborted.load() != 1)
    MotionControl_Driver().Displace(r.owner, r.axis, r.target, r.velocity, r.positions.data());
  S().displacementRunning.store(0);
}

struct HomingRequest {
  plat::Window* owner = nullptr;
  int sequenceAllowed = 0;
  int startLiveVideo = 0;
  int zeroAfterHoming = 0;
};

// The homing travel in the axis' current unit.
float HomingTravel(const StageAxisRecord& axis) {
  return axis.rotary != 0 ? kHomingTravelRotary * Units_GetAngleFactor(Units_GetAngleUnit())
                          : kHomingTravelLinear * Units_GetLinearFactor(Units_GetLinearUnit());
}

void StartLiveVideoIfAsked(int startLiveVideo) {
  if (startLiveVideo == 1 && !Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
}

// Every axis travels far towards its home side with its limit switches on,
// which stop it there.
void HomingWorker(const HomingRequest& r) {
  const int count = MotionControl_ConfiguredAxisCount();
  const int stopsBefore = MotionControl_StopAllRequestCount();
  const int silencesBefore = MotionControl_ControllerSilenceCount();
  FloatAxes targets{};
  for (int i = 0; i < count; ++i) {
    const StageAxisRecord& axis = MotionControl_AxisRecord(i);
    const float travel = HomingTravel(axis);
    const float position = MotionControl_GetAxisPosition(i);
    // Polarity 2 (and any other value) homes in place.
    targets[static_cast<size_t>(i)] = axis.homePolarity == 0   ? position + travel
                                      : axis.homePolarity == 1 ? position - travel
                                                               : position;
    MotionControl_SetAxisLimitsEnabled(r.owner, i, 1);
    MotionControl_SetAxisLimitsFlag(i, 1);
  }
  FloatAxes velocities = ActiveVelocities();
  FlagAxes moveFlags{};
  bool anyLocked = UnlockedAxes(moveFlags, count);
  const FlagAxes correctionFlags{};

  if (r.sequenceAllowed == 1 && MotionControl_Settings().moveInSequence == 1) {
    if (MotionControl_ShowAxisSequenceDialog(r.owner) == 1) {
      StartLiveVideoIfAsked(r.startLiveVideo);
      MoveInSequence(r.owner, targets, correctionFlags, velocities);
    }
    // The user chose the axes; the locks count as none from here on.
    anyLocked = false;
    moveFlags.fill(1);
  } else {
    StartLiveVideoIfAsked(r.startLiveVideo);
    if (anyLocked) PostAxisLockLine();
    GoTo(r.owner, moveFlags, targets, correctionFlags, velocities);
    while (MotionControl_IsMoving()) WaitPass();
  }

  // A stop (Stop All, the watchdog) or a controller that does not answer
  // leaves the axes short of their switches: zeroing them there would show
  // a home they never reached.
  const bool stopped = MotionControl_StopAllRequestCount() != stopsBefore || MotionControl_WatchdogTripped() == 1 ||
                       MotionControl_ControllerSilenceCount() != silencesBefore;
  if (r.zeroAfterHoming == 1 && !stopped) {
    // The axes settle against their switches before they are zeroed.
    plat::Sleep(kSettleBeforeZeroMs);
    for (int i = 0; i < count; ++i) {
      if (moveFlags[static_cast<size_t>(i)] != 1) continue;
      MotionControl_ZeroAxisPosition(r.owner, i);
      MotionControl_SetAxisHomedOffset(i);
    }
  }
  S().homing.store(0);
}

}  // namespace

void MotionControl_StartAllAxisGoTo(plat::Window* owner, const int32_t moveFlags[20], const float targets[20],
                                    const int32_t correctionFlags[20], float velocities[20]) {
  if (!TakeFlag(S().moving)) return;
  GoToRequest r;
  r.owner = owner;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) velocities[i] = MotionControl_ClampVelocity(i, velocities[i]);
  for (size_t i = 0; i < kMaxAxes; ++i) {
    r.moveFlags[i] = moveFlags[i];
    r.targets[i] = targets[i];
    r.correctionFlags[i] = correctionFlags[i];
    r.velocities[i] = velocities[i];
    r.startPositions[i] = MotionControl_GetAxisPosition(static_cast<int>(i));
  }
  r.incremental = MotionControl_Settings().incrementalTargets;
  StartWorker(S().moving, [r] { AllAxisGoToWorker(r); });
}

int MotionControl_IsMoving() { return S().moving.load(); }
void MotionControl_ClearAbortFlag() { S().motionAborted.store(0); }
int MotionControl_IsMotionAborted() { return S().motionAborted.load(); }
void MotionControl_SuppressArrivalCheck(int suppress) { S().suppressArrivalCheck.store(suppress); }

void MotionControl_WaitForMoveEnd(int stopWhenProgramStops) {
  while (S().moving.load() == 1) {
    bool lastPass = stopWhenProgramStops == 1 && Session_RunState() != kRunRunning;
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    if (MotionControl_StopOnHomingEmergencyStop() == 1) lastPass = true;
    if (MotionControl_WatchdogTripped() == 1 || S().motionAborted.load() == 1 || lastPass) return;
    plat::Sleep(1);
  }
}

int MotionControl_StopOnHomingEmergencyStop() {
  // The drives' input is asked only where one is wired: an unwired input
  // may read at its active level and would end every homing.
  if (MotionControl_IsStartupHomingRunning() != 1) return 0;
  if (MotionControl_IsEStopDuringHoming() != 1 &&
      (MotionControl_HasEmergencyStopInput() != 1 ||
       MotionControl_Driver().IsEmergencyStopActive(App_MainWindow()) != 1))
    return 0;
  MotionControl_StopAllMotion(App_MainWindow());
  MotionControl_SetEStopDuringHoming();
  return 1;
}

void MotionControl_StartGoToPosition(plat::Window* owner, int fromWindow, const float targets[20], int waitAtEnd,
                                     int sequenceAllowed) {
  if (fromWindow != 1 && targets == nullptr) return;
  if (!TakeFlag(S().goToPositionRunning)) return;
  GoToPositionRequest r;
  r.owner = owner;
  r.fromWindow = fromWindow;
  if (fromWindow != 1)
    for (size_t i = 0; i < kMaxAxes; ++i) r.targets[i] = targets[i];
  r.waitAtEnd = waitAtEnd;
  r.sequenceAllowed = sequenceAllowed;
  StartWorker(S().goToPositionRunning, [r] { GoToPositionWorker(r); });
}

void MotionControl_StartSingleAxisGoTo(plat::Window* owner, int axis, int fromWindow, float target, int waitAtEnd) {
  if (axis < 0 || axis >= kMaxAxes) return;
  if (!TakeFlag(S().goToPositionRunning)) return;
  const SingleAxisRequest r{owner, axis, fromWindow, target, waitAtEnd};
  StartWorker(S().goToPositionRunning, [r] { SingleAxisGoToWorker(r); });
}

int MotionControl_IsGoToPositionRunning() { return S().goToPositionRunning.load(); }

void MotionControl_WaitForGoToPositionEnd() {
  while (S().goToPositionRunning.load() == 1) WaitPass();
}

void MotionControl_StartDisplacement(plat::Window* owner, int axis, float target, float velocity,
                                     const float positions[20]) {
  if (axis < 0 || axis >= kMaxAxes || positions == nullptr) return;
  if (!TakeFlag(S().displacementRunning)) return;
  DisplacementRequest r;
  r.owner = owner;
  r.axis = axis;
  r.target = target;
  r.velocity = MotionControl_ClampVelocity(axis, velocity);
  for (size_t i = 0; i < kMaxAxes; ++i) r.positions[i] = positions[i];
  StartWorker(S().displacementRunning, [r] { DisplacementWorker(r); });
}

int MotionControl_IsDisplacementRunning() { return S().displacementRunning.load(); }
void MotionControl_ClearDisplacementAbortFlag() { S().displacementAborted.store(0); }
int MotionControl_IsDisplacementAborted() { return S().displacementAborted.load(); }

void MotionControl_StartHoming(plat::Window* owner, int sequenceAllowed, int startLiveVideo, int zeroAfterHoming) {
  if (MotionControl_IsButtonJogActive() == 1 || Joystick_IsJogActive() == 1) return;
  if (!TakeFlag(S().homing)) return;
  const HomingRequest r{owner, sequenceAllowed, startLiveVideo, zeroAfterHoming};
  StartWorker(S().homing, [r] { HomingWorker(r); });
}

int MotionControl_IsHoming() { return S().homing.load(); }

int MotionControl_IsTargetWithinTravel(int axis, double target) {
  if (axis < 0 || axis >= kMaxAxes || !std::isfinite(target)) return 0;
  return std::fabs(target) <= static_cast<double>(HomingTravel(MotionControl_AxisRecord(axis))) ? 1 : 0;
}

void MotionControl_SayTargetRefused(plat::Window* owner, int axis, const std::string& what) {
  if (axis < 0 || axis >= kMaxAxes) return;
  const std::string text = plat::FormatC("Axis %c: \"%s\" is not a target within the axis' travel; nothing is sent.",
                                         MotionControl_AxisRecord(axis).name, what.c_str());
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

void MotionControl_AbortRunningMoves() {
  if (S().moving.load() == 1) S().motionAborted.store(1);
  if (S().displacementRunning.load() == 1) S().displacementAborted.store(1);
}

int MotionControl_EndMovesForShutdown() {
  WorkerState& s = S();
  auto running = [&] {
    return s.moving.load() == 1 || s.goToPositionRunning.load() == 1 || s.displacementRunning.load() == 1 ||
           s.homing.load() == 1;
  };
  const uint64_t deadline = plat::GetTickCount64() + kShutdownWaitMs;
  // Aborted again on every pass: a go-to or a homing whose move ended may
  // start its next one meanwhile.
  while (running() && plat::GetTickCount64() < deadline) {
    MotionControl_AbortRunningMoves();
    WaitPass();
  }
  return running() ? 0 : 1;
}

}  // namespace app
