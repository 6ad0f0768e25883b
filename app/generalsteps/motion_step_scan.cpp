// The Motion Control step's Scan operation: the start on the run thread
// (its checks, the move to corner 1 unless a paused scan resumes), the scan
// thread that sweeps Y continuously and steps X between the sweeps, the
// wait of a step that pauses until the scan ends, and the pause and resume.
#include "generalsteps/motion_step_scan.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "common/session.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/run_hooks.h"
#include "runtime/camera_grab.h"
#include "io/output_conditions.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "settings/units.h"
#include "runtime/options.h"
#include "runtime/registration.h"
#include "runtime/result_variables.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr const char* kAlreadyRunning = "The Scan procedure is already running.";
constexpr const char* kMoveInProgress =
    "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time.";
constexpr const char* kInvalidAxes = "Scan procedure: Invalid number of axes.";
constexpr const char* kStopMotionInput = "I/O Conditions are currently preventing stage motion.";
// The platform raises this to its own minimum.
constexpr size_t kScanThreadStack = 4096;
constexpr int kAxisX = 0, kAxisY = 1, kAxisZ = 2;

// One scan at a time. The run thread writes the flags before the thread
// starts and after it has ended, the pause sets resumePending, and the
// thread writes the rest; each is an atomic so that none is read half
// written. lineX and sweepDirection outlive the thread: a resumed scan
// goes on from them.
struct ScanState {
  std::atomic<int> running{0};
  std::atomic<int> threadStarted{0};
  std::atomic<int> resumePending{0};
  std::atomic<int> sweepDirection{0};
  std::atomic<int> stepPending{0};
  std::atomic<float> lineX{0.0f};
  std::atomic<int> scanStep{0};
  // The run's end: the thread stops as if the program had stopped (a run
  // that ends by itself is still "running" while it tears down).
  std::atomic<bool> giveUp{false};
  // Only the run thread starts and joins it.
  plat::Thread thread;
};

ScanState& State() {
  static ScanState state;
  return state;
}

// What the thread works on, fixed when the scan starts: the registered
// corners in current units, the X step and the step's fields. The run
// thread computes the registration, so that the scan thread never shares
// the registration's state with the steps that run meanwhile.
struct ScanPlan {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float xStep = 0;
  std::array<int32_t, 20> moveFlags{};
  int axisCount = 0;
  int setVariable = 0, variableNumber = 0, variableValue = 0;
  // Pauses before the thread started: a later one ends it for good, even
  // when the resume comes before the thread looks again.
  unsigned pauses = 0;
};

// The generic settings fields carry the Motion Control names (see
// step_settings.h).
int PauseUntilComplete(const StepMotionSettings& s) { return s.motionSetting1; }
int InsertPauseAfterMove(const StepMotionSettings& s) { return s.motionSetting2; }
int PauseDurationMs(const StepMotionSettings& s) { return s.motionDelayMs; }
float Overlap(const StepMotionSettings& s) { return s.convergenceCriterion; }
const std::array<float, 20>& Corner1(const StepMotionSettings& s) { return s.pointOffset1; }
const std::array<float, 20>& Corner2(const StepMotionSettings& s) { return s.pointOffset2; }

const ProgTbxStepRecord* Step(int index) {
  if (index < 0 || index >= kMaxSteps) return nullptr;
  return &ProgTbx_Program().steps[static_cast<size_t>(index)];
}

bool ThreadMayGoOn(const ScanPlan& plan) {
  return !State().giveUp.load() && ProgTbx_WaitMayGoOn(plan.pauses);
}

// The run thread holds the camera in triggered mode: grabs are then the
// scan's own images.
bool CameraTriggered() {
  const int mode = ProgTbx_Options().captureMode;
  return ProgTbx_IsCameraPrepared() == 1 && (mode == 0 || mode == 1);
}

void GrabIfCapturing(const StepMotionSettings& s, int stepIndex) {
  if (s.captureLiveVideoDuringScanOperation == 1 && CameraTriggered())
    ProgTbxStep_CaptureCameraImage(s.displayCapturedLiveVideo, 0, stepIndex);
}

std::array<float, 20> ActiveVelocities() {
  std::array<float, 20> v{};
  for (int i = 0; i < kMaxAxes; ++i) v[static_cast<size_t>(i)] = MotionControl_ActiveAxisSettings(i).velocity;
  return v;
}

// One go-to request, correction on for every axis; the worker copies the
// lists when it starts. A request while another move runs is not started,
// and the wait that follows waits for that move instead.
void GoTo(const std::array<int32_t, 20>& moveFlags, const std::array<float, 20>& targets) {
  std::array<int32_t, 20> correction;
  correction.fill(1);
  std::array<float, 20> velocities = ActiveVelocities();
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
}

// A corner through the step's registration, which works in calibrated base
// units: divided by the linear factor, mapped, multiplied back. The scan
// takes the mapped point as it is (the move's axis-direction rule is not
// the scan's). False after a reported failure.
bool RegisterCorner(const ProgTbxStepRecord& step, float lf, NXR_POINT_2Df* corner) {
  if (lf == 0.0f) return true;
  NXR_POINT_2Df mapped{};
  const NXR_POINT_2Df base{corner->x / lf, corner->y / lf};
  if (ProgTbx_ApplyRegistrationToPoint(ProgTbx_ProgramImage(), step.settings.registration.type, base, &mapped) != 1)
    return false;
  corner->x = lf * mapped.x;
  corner->y = lf * mapped.y;
  return true;
}

// Corners 1 and 2 in current units, offsets added and registered. False
// after a reported registration failure: no corner is known then, so
// nothing may move.
bool RegisteredCorners(const ProgTbxStepRecord& step, NXR_POINT_2Df* c1, NXR_POINT_2Df* c2) {
  const StepMotionSettings& s = step.settings.motion;
  const RegistrationSettings& r = step.settings.registration;
  const float lf = Units_GetLinearFactor(Units_GetLinearUnit());
  std::array<float, 20> offsets{};
  ProgTbxStep_GetTotalAxisOffsets(offsets.data());
  *c1 = {lf * Corner1(s)[kAxisX] + offsets[kAxisX], lf * Corner1(s)[kAxisY] + offsets[kAxisY]};
  *c2 = {lf * Corner2(s)[kAxisX] + offsets[kAxisX], lf * Corner2(s)[kAxisY] + offsets[kAxisY]};
  bool ok = ProgTbx_ComputeRegistration(ProgTbx_ProgramImage(), r.type, r.datum, r.datum1, r.datum2,
                                        r.stageReferenced, 0, 0, 0, 0) == 1;
  ok = ok && RegisterCorner(step, lf, c1) && RegisterCorner(step, lf, c2);
  ProgTbx_ResetRegistration();
  return ok;
}

// One line's advance: the camera's field of view along X (or its height,
// when the step says so) less the overlap, in current units.
float XStep(const StepMotionSettings& s) {
  int status = 0;
  const float lf = Units_GetLinearFactor(Units_GetLinearUnit());
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const float fovW = static_cast<float>(Acquisition_GetImageWidth(&status)) * lf * scale.X;
  const float fovH = static_cast<float>(Acquisition_GetImageHeight(&status)) * lf * scale.Y;
  return (1.0f - Overlap(s)) * (s.useFieldViewHeight == 1 ? fovH : fovW);
}

// ---- the scan thread ----------------------------------------------------------

// Watches Y until the sweep from S towards T is complete, polling the
// positions the motion layer keeps current. True when it is; false when no
// motion was started (the stage cannot get there) or the program left the
// running state, whose motion is then stopped.
bool Sweep(const ScanPlan& plan, float target, float source, bool started) {
  for (;;) {
    const float y = MotionControl_GetAxisPosition(kAxisY);
    const bool complete = (target >= source && y >= target) || (source >= target && target >= y);
    if (complete || !started || !ThreadMayGoOn(plan)) {
      if (started) MotionControl_StopContinuousMotion(nullptr, kAxisY);
      return complete;
    }
    plat::Sleep(1);  // a pass a millisecond: the poll refreshes the positions far less often
  }
}

// X has reached corner 2's side of the rectangle.
bool PastCorner2(const ScanPlan& plan) {
  const float x = MotionControl_GetAxisPosition(kAxisX);
  return (plan.x2 >= plan.x1 && x >= plan.x2) || (plan.x1 >= plan.x2 && plan.x2 >= x);
}

// The X step to the next line. A step that a pause interrupted keeps its
// target: lineX moves only when no step is pending.
void StepX(const ScanPlan& plan) {
  ScanState& st = State();
  if (st.stepPending.load() == 0) {
    st.stepPending.store(1);
    const float x = st.lineX.load();
    st.lineX.store(plan.x2 >= plan.x1 ? x + plan.xStep : x - plan.xStep);
  }
  for (int i = 0; i < plan.axisCount; ++i) MotionControl_ReadAxisPosition(nullptr, i);
  std::array<float, 20> targets{};
  targets[kAxisX] = st.lineX.load();
  targets[kAxisY] = MotionControl_GetAxisPosition(kAxisY);
  targets[kAxisZ] = MotionControl_GetAxisPosition(kAxisZ);
  GoTo(plan.moveFlags, targets);
  MotionControl_WaitForMoveEnd(1);
  if (ThreadMayGoOn(plan)) st.stepPending.store(0);
}

void ScanThread(const ScanPlan& plan, bool resuming) {
  ScanState& st = State();
  if (!resuming) st.sweepDirection.store(0);
  st.threadStarted.store(1);
  if (!resuming) st.lineX.store(plan.x1);
  // Bounded by the program: a zero X step sweeps the same line until it
  // stops or pauses.
  while (ThreadMayGoOn(plan)) {
    // A resumed scan runs its interrupted sweep again; otherwise the
    // direction turns, so a fresh scan sweeps towards corner 2 first.
    if (st.resumePending.load() == 1) st.resumePending.store(0);
    else st.sweepDirection.store(st.sweepDirection.load() == 1 ? 0 : 1);
    const bool towardsCorner2 = st.sweepDirection.load() == 1;
    const float target = towardsCorner2 ? plan.y2 : plan.y1;
    const float source = towardsCorner2 ? plan.y1 : plan.y2;
    const float y = MotionControl_GetAxisPosition(kAxisY);
    const float velocity = ActiveVelocities()[kAxisY];
    bool started = false;
    if (target >= source && target > y) {
      MotionControl_StartContinuousMotion(nullptr, kAxisY, velocity, 1);
      started = true;
    } else if (source >= target && y > target) {
      MotionControl_StartContinuousMotion(nullptr, kAxisY, velocity, 0);
      started = true;
    }
    const bool complete = Sweep(plan, target, source, started);
    if (PastCorner2(plan)) {
      if (complete) st.resumePending.store(0);
      break;
    }
    if (!ThreadMayGoOn(plan)) break;
    StepX(plan);
  }
  ProgTbx_SetResultVariable(plan.setVariable, plan.variableNumber, plan.variableValue);
  st.running.store(0);
}

}  // namespace

void ProgTbxStep_StartScan(int index) {
  const ProgTbxStepRecord* step = Step(index);
  if (step == nullptr) return;
  const StepMotionSettings& s = step->settings.motion;
  ScanState& st = State();
  // A thread that has ended, or that a pause is ending, is let go first, so
  // that the step run again after the resume does not find it running.
  if (st.thread.started() && (!st.thread.running() || st.resumePending.load() == 1)) st.thread.Join();
  if (st.running.load() == 1) {
    ProgTbx_ReportStepError(kAlreadyRunning);
    return;
  }
  if (MotionControl_IsMoving() == 1) {
    ProgTbx_ReportStepError(kMoveInProgress);
    return;
  }
  if (MotionControl_Config().axisCount < 2) {
    ProgTbx_ReportStepError(kInvalidAxes);
    return;
  }
  if (InputMonitoring_IsStopMotionActive() == 1) {
    ProgTbx_ReportStepError(kStopMotionInput);
    return;
  }
  st.running.store(1);
  st.threadStarted.store(0);

  ScanPlan plan;
  NXR_POINT_2Df c1{}, c2{};
  if (!RegisteredCorners(*step, &c1, &c2)) {
    st.running.store(0);
    return;
  }
  plan.x1 = c1.x;
  plan.y1 = c1.y;
  plan.x2 = c2.x;
  plan.y2 = c2.y;
  plan.xStep = XStep(s);
  plan.axisCount = MotionControl_ConfiguredAxisCount();
  for (int i = 0; i < plan.axisCount; ++i)
    plan.moveFlags[static_cast<size_t>(i)] = s.pointAxisSelectionFlag[static_cast<size_t>(i)];
  plan.setVariable = s.moveResultSetResultVariable;
  plan.variableNumber = s.moveResultSetVariableNumber;
  plan.variableValue = s.moveResultSetVariableValue;

  const bool resuming = st.resumePending.load() == 1;
  if (!resuming) {
    std::array<float, 20> offsets{};
    ProgTbxStep_GetTotalAxisOffsets(offsets.data());
    std::array<float, 20> start{};
    for (int i = 0; i < plan.axisCount; ++i) {
      const auto k = static_cast<size_t>(i);
      start[k] = MotionControl_UnitFactor(i) * Corner1(s)[k] + offsets[k];
    }
    start[kAxisX] = plan.x1;
    start[kAxisY] = plan.y1;
    GoTo(plan.moveFlags, start);
    MotionControl_WaitForMoveEnd(1);
  }

  st.scanStep.store(index);
  plan.pauses = ProgTbx_PauseCount();
  if (ProgTbx_GetRunState() == kRunRunning) {
    st.giveUp.store(false);
    const plat::Outcome started =
        st.thread.Start([plan, resuming] { ScanThread(plan, resuming); }, kScanThreadStack);
    if (!started) {
      st.running.store(0);
      ProgTbx_ReportStepError("Error creating the scan thread.");
      return;
    }
  } else {
    st.running.store(0);
  }

  if (PauseUntilComplete(s) == 1) {
    ProgTbxStep_WaitForScanEnd(index);
    if (InsertPauseAfterMove(s) == 1) ProgTbxStep_WaitMilliseconds(PauseDurationMs(s));
  }
  GrabIfCapturing(s, index);
}

void ProgTbxStep_WaitForScanEnd(int stepIndex) {
  const ProgTbxStepRecord* step = Step(stepIndex);
  if (step == nullptr) return;
  const StepMotionSettings& s = step->settings.motion;
  const bool grabbing = s.captureLiveVideoDuringScanOperation == 1;
  // Bounded by the scan's end or the program's leaving the running state;
  // the pass in which the end is noted grabs once more.
  for (;;) {
    const bool ended = State().running.load() != 1 || ProgTbx_GetRunState() != kRunRunning;
    GrabIfCapturing(s, stepIndex);
    if (ended) return;
    if (!grabbing || !CameraTriggered()) plat::Sleep(1);
  }
}

void ProgTbxStep_EndScanThread() {
  ScanState& st = State();
  st.giveUp.store(true);
  st.thread.Join();
  st.giveUp.store(false);
}

int ProgTbxStep_IsScanStep(int stepIndex) {
  const ProgTbxStepRecord* step = Step(stepIndex);
  return step != nullptr && step->kind == kStepMotionControl && step->settings.motion.motionSetting3 == kMotionScan
             ? 1
             : 0;
}

int ProgTbxStep_IsScanRunning() { return State().threadStarted.load(); }

void ProgTbxStep_RequestScanResume() { State().resumePending.store(1); }

void ProgTbxStep_ResetScanState() {
  ScanState& st = State();
  st.resumePending.store(0);
  st.sweepDirection.store(0);
  st.stepPending.store(0);
  st.threadStarted.store(0);
}

ScanStateView ProgTbxStep_ScanStateForTest() {
  const ScanState& st = State();
  return {st.running.load(), st.threadStarted.load(), st.resumePending.load(), st.sweepDirection.load(),
          st.stepPending.load(), st.lineX.load()};
}

}  // namespace app
