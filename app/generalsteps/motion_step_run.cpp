// The Motion Control step's run: the operations, the move to a target with
// its fourteen actions in their fixed order, Home, Set Position, Register
// using Datum, the series-of-points index and the two completion threads.
#include "generalsteps/motion_step_run.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <new>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "runtime/last_move_target.h"
#include "generalsteps/motion_step_scan.h"
#include "generalsteps/run_hooks.h"
#include "measstep/measstep.h"
#include "motion/autofocus.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/five_axis.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/types.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/registration.h"
#include "runtime/result_variables.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

constexpr const char* kNotHomed = "The stage controller did not answer: the stage has not been homed.";
constexpr const char* kMoveInProgress =
    "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time.";
// The go-to primitive's worker and the completion threads ask for this much;
// the platform raises it to its own minimum.
constexpr size_t kCompletionStack = 4096;
// Home sends each selected axis this far towards its home side: three half
// turns of a rotary axis, in radians.
constexpr float kRotaryHomeTravel = 9.424778f;
// The generic settings fields carry the Motion Control names (see
// step_settings.h).
int PauseUntilComplete(const StepMotionSettings& s) { return s.motionSetting1; }
int InsertPauseAfterMove(const StepMotionSettings& s) { return s.motionSetting2; }
int PauseDurationMs(const StepMotionSettings& s) { return s.motionDelayMs; }
int Operation(const StepMotionSettings& s) { return s.motionSetting3; }
int UpdateExistingDatums(const StepMotionSettings& s) { return s.setResultVariableCompletion; }
// Left, top, right, bottom as the stage auto-focus takes it.
std::array<int32_t, 4> AutoFocusRoi(const StepMotionSettings& s, size_t i) {
  return {s.pointSpeedPercent[i], s.pointParameter3[i], s.pointParameter1[i], s.pointParameter2[i]};
}

const ProgTbxStepRecord* Step(int index) {
  if (index < 0 || index >= kMaxSteps) return nullptr;
  return &ProgTbx_Program().steps[static_cast<size_t>(index)];
}

// A step of another kind, or an index outside the program, keeps the
// default waits of a fresh record: wait for the end, then 250 ms.
StepMotionSettings WaitSettings(const ProgTbxStepRecord* step) {
  if (step != nullptr) return step->settings.motion;
  StepMotionSettings s;
  s.motionSetting1 = 1;
  s.motionSetting2 = 1;
  s.motionDelayMs = 250;
  return s;
}

bool IsMotionStep(const ProgTbxStepRecord* step) { return step != nullptr && step->kind == kStepMotionControl; }
bool ProgramRunning() { return ProgTbx_GetRunState() == kRunRunning; }
int AxisCount() { return MotionControl_ConfiguredAxisCount(); }
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

std::array<float, 20> ActiveVelocities() {
  std::array<float, 20> v{};
  for (int i = 0; i < kMaxAxes; ++i) v[static_cast<size_t>(i)] = MotionControl_ActiveAxisSettings(i).velocity;
  return v;
}

// One go-to request of this step: correction on for every axis, each
// axis' own velocity. The worker copies the lists when it starts.
void GoTo(const std::array<int32_t, 20>& moveFlags, const std::array<float, 20>& targets) {
  std::array<int32_t, 20> correction;
  correction.fill(1);
  std::array<float, 20> velocities = ActiveVelocities();
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
}

// The retract axis alone to `target`, then the end of that move.
void RetractAxisTo(int axis, float target) {
  std::array<int32_t, 20> flags{};
  std::array<float, 20> targets{};
  flags[static_cast<size_t>(axis)] = 1;
  targets[static_cast<size_t>(axis)] = target;
  GoTo(flags, targets);
  MotionControl_WaitForMoveEnd(1);
}

// The waits after a go-to request, for the move and Home alike.
void WaitAsTheStepSays(const StepMotionSettings& s) {
  if (PauseUntilComplete(s) != 1) return;
  MotionControl_WaitForMoveEnd(1);
  if (InsertPauseAfterMove(s) == 1) ProgTbxStep_WaitMilliseconds(PauseDurationMs(s));
}

// ---- completion threads ----------------------------------------------------

// A thread that waits for the running move to end and then, while the
// program still runs, sets its step's result variable. It holds copies of
// the step's three fields, so nothing of the program is read after the run
// has ended; the run's end raises `giveUp` and joins it.
struct CompletionThreads {
  // A thread of an earlier step may still be ending when the next starts.
  std::list<plat::Thread> move;
  std::list<plat::Thread> home;
  std::atomic<bool> giveUp{false};
};

CompletionThreads& Completions() {
  static CompletionThreads threads;
  return threads;
}

bool KeepWaiting() {
  return MotionControl_IsMoving() == 1 && ProgramRunning() && !Completions().giveUp.load();
}

void StartCompletionThread(std::list<plat::Thread>& threads, const StepMotionSettings& s) {
  threads.remove_if([](const plat::Thread& t) { return !t.running(); });
  const int enabled = s.moveResultSetResultVariable, number = s.moveResultSetVariableNumber,
            value = s.moveResultSetVariableValue;
  const plat::Outcome started = threads.emplace_back().Start(
      [enabled, number, value] {
        // Bounded by the move's own end, the program's end or the run's end.
        while (KeepWaiting()) plat::Sleep(1);
        if (ProgramRunning() && !Completions().giveUp.load()) ProgTbx_SetResultVariable(enabled, number, value);
      },
      kCompletionStack);
  if (!started) ProgTbx_ReportStepError("Error creating the move completion thread.");
}

// The completion result variable, last thing of the move and of Home.
void SetCompletionVariable(std::list<plat::Thread>& threads, const StepMotionSettings& s) {
  if (s.moveResultSetResultVariable != 1) return;
  if (MotionControl_IsMoving() == 1) StartCompletionThread(threads, s);
  else ProgTbx_SetResultVariable(s.moveResultSetResultVariable, s.moveResultSetVariableNumber,
                                 s.moveResultSetVariableValue);
}

// ---- the move ---------------------------------------------------------------

// X and Y through the step's registration. False when the
// registration could not be had (its error is reported); nothing may move
// then, since no target is defined.
bool RegisterTargets(const ProgTbxStepRecord& step, std::array<float, 20>& targets) {
  const RegistrationSettings& r = step.settings.registration;
  ImageBuffer* image = ProgTbx_ProgramImage();
  const float lf = LinearFactor();
  bool ok = ProgTbx_ComputeRegistration(image, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, 0, 0, 0, 0) == 1;
  NXR_POINT_2Df mapped{};
  if (ok && lf != 0.0f) {
    const NXR_POINT_2Df p{targets[0] / lf, targets[1] / lf};
    ok = ProgTbx_ApplyRegistrationToPoint(image, r.type, p, &mapped) == 1;
    // Taken as written: a positive direction reflects the mapped point about
    // the target. Without registration the point maps onto itself, and the
    // targets keep their exact values.
    if (ok && r.type != kRegistrationNone) {
      targets[0] = MotionControl_GetAxisDirectionSign(0) > 0 ? lf * (2 * p.x - mapped.x) : lf * mapped.x;
      targets[1] = MotionControl_GetAxisDirectionSign(1) > 0 ? lf * (2 * p.y - mapped.y) : lf * mapped.y;
    }
  }
  ProgTbx_ResetRegistration();
  return ok;
}

// On a stage of five axes or more: the transforms work in base units.
void ApplyFiveAxisTransforms(std::array<float, 20>& targets, int applyChuckOffset, float fiveAxisZ) {
  if (MotionControl_Config().axisCount < 5) return;
  for (int i = 0; i < kMaxAxes; ++i) targets[static_cast<size_t>(i)] /= MotionControl_UnitFactor(i);
  MotionControl_ApplyRotationTransform(targets.data());
  if (applyChuckOffset == 1) MotionControl_ApplyChuckOffsetTransform(targets.data());
  MotionControl_ApplyFiveAxisCorrection(fiveAxisZ, targets.data());
  for (int i = 0; i < kMaxAxes; ++i) targets[static_cast<size_t>(i)] *= MotionControl_UnitFactor(i);
}

// A camera-format main image for the auto-focus, when the camera's size
// differs. Each failure is reported and the run goes on.
void FitCurrentImageToCamera() {
  int sw = 0, sh = 0;
  const int cw = Acquisition_GetImageWidth(&sw), ch = Acquisition_GetImageHeight(&sh);
  ImageBuffer* current = App_CurrentImage();
  if (current == nullptr) return;
  int st = 0;
  if (sw == 0 && sh == 0 && NXR_GetImageWidth(current, &st) == cw && NXR_GetImageHeight(current, &st) == ch) return;
  int status = 0;
  ImageBuffer* image = Acquisition_CreateCompatibleImage(&status);
  if (image == nullptr || status != 0) {
    if (image != nullptr) NXR_DestroyImageBuffer(image);
    ProgTbx_ReportStepError("Error creating compatible image buffer.");
    return;
  }
  GeneralPreferences_ReplaceCurrentImage(image);
  if (ProgTbx_CreateStepStructures(0) != 0) ProgTbx_ReportStepError("Error creating compatible structure");
  Display_LayoutImageView(0, 1);
  if (ProgTbxMeas_ApplyCalibrationToImage(image) != 0) ProgTbx_ReportStepError("Error setting calibration parameters.");
}

// Each auto-focus axis with its flag set searches around where it
// stands.
void AutoFocusAfterMove(const StepMotionSettings& s) {
  const float lf = LinearFactor();
  for (int i = 0; i < AxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    if (MotionControl_AxisRecord(i).canAutoFocus != 1 || s.pointMoveFlag[k] != 1) continue;
    MotionControl_WaitForMoveEnd(1);
    MotionControl_ReadAxisPosition(nullptr, i);
    const float position = MotionControl_GetAxisPosition(i);
    const float range = lf * s.pointPointTolerance[k];
    FitCurrentImageToCamera();
    const std::array<int32_t, 4> roi = AutoFocusRoi(s, k);
    MotionControl_ClearAutoFocusAbort();
    MotionControl_StartAutoFocus(nullptr, i, ProgTbx_ProgramImage(), App_CurrentImage(), roi.data(), 0,
                                 position - range, position + range, s.pointPointOption[k], 0);
    MotionControl_WaitForAutoFocusEnd();
  }
}

// Operations 0 and 4 pass the program's five-axis arguments.
void FiveAxisArguments(const StepMotionSettings& s, int* applyChuckOffset, float* fiveAxisZ) {
  const bool on = MotionControl_AreProgramTransformsOn() == 1;
  *applyChuckOffset = on ? 1 : 0;
  *fiveAxisZ = on ? MotionControl_GetChuckOffset() + s.pointTargetPosition[2] : 0.0f;
}

// ---- the operations ---------------------------------------------------------

void StepThroughSeries(int stepIndex, const ProgTbxStepRecord& step) {
  MotionStepRunState& run = ProgTbxStep_MotionRunState();
  const auto slot = static_cast<size_t>(stepIndex);
  if (!run.pointIndexVectorExists || slot >= run.pointIndexVector.size()) return;
  const PointSeries& series = step.points;
  int k = run.pointIndexVector[slot];
  if (k < 0 || k >= series.rowCount) {
    k = 0;
    run.currentPointNumber = 0;
  }
  if (series.rows == nullptr || series.rowCount <= 0) return;
  const float* point = series.rows[k];
  const StepMotionSettings& s = step.settings.motion;
  if (s.useBasePosition == 1) {
    for (int i = 0; i < AxisCount(); ++i)
      run.basePositions[static_cast<size_t>(i)] = MotionControl_UnitFactor(i) * point[i];
  } else {
    int chuck = 0;
    float z = 0;
    FiveAxisArguments(s, &chuck, &z);
    std::array<float, 20> targets{};
    std::copy_n(point, kPointSeriesAxes, targets.begin());
    ProgTbxStep_MoveToTarget(stepIndex, s.pointAxisSelectionFlag.data(), targets.data(), chuck, z);
  }
  run.pointIndexVector[slot] = k + 1;
  run.currentPointNumber = k + 1;
}

void SetPosition(const StepMotionSettings& s) {
  std::array<float, 20> values{};
  for (int i = 0; i < AxisCount(); ++i)
    values[static_cast<size_t>(i)] = MotionControl_UnitFactor(i) * s.pointTargetPosition[static_cast<size_t>(i)];
  const float oldX = MotionControl_GetAxisPosition(0), oldY = MotionControl_GetAxisPosition(1);
  MotionControl_SetSelectedAxisPositions(nullptr, values.data(), s.pointAxisSelectionFlag.data(), 1);
  for (int i = 0; i < AxisCount(); ++i) MotionControl_ReadAxisPosition(nullptr, i);
  std::array<float, 20>& recorded = ProgTbx_ProgramAxisPositions();
  for (int i = 0; i < kMaxAxes; ++i) recorded[static_cast<size_t>(i)] = MotionControl_GetAxisPosition(i);
  if (UpdateExistingDatums(s) != 1) return;
  const float lf = LinearFactor();
  if (lf == 0.0f) return;
  DatumTable& datums = ProgTbx_Datums();
  const bool x = AxisCount() > 0 && s.pointAxisSelectionFlag[0] == 1;
  const bool y = AxisCount() > 1 && s.pointAxisSelectionFlag[1] == 1;
  for (int n = 0; n < kDatumCount; ++n) {
    const auto d = static_cast<size_t>(n);
    if (datums.defined[d] != 1) continue;
    if (x) datums.records[d].currentStage[0] += (values[0] - oldX) / lf;
    if (y) datums.records[d].currentStage[1] += (values[1] - oldY) / lf;
  }
}

}  // namespace

MotionStepRunState& ProgTbxStep_MotionRunState() {
  static MotionStepRunState state;
  return state;
}

void ProgTbxStep_GetTotalAxisOffsets(float out[20]) {
  const MotionStepRunState& run = ProgTbxStep_MotionRunState();
  for (size_t i = 0; i < 20; ++i) out[i] = run.axisOffsets[i] + run.basePositions[i];
}

void ProgTbxStep_StoreLastMoveTargets(const float targets[20]) {
  std::copy_n(targets, 20, ProgTbxLastMoveTarget().begin());
}

void ProgTbxStep_ClearLastMoveTargets() { ProgTbxLastMoveTarget().fill(0.0f); }

void ProgTbxStep_ClearAxisMoveState() {
  MotionStepRunState& run = ProgTbxStep_MotionRunState();
  run.axisOffsets.fill(0.0f);
  run.basePositions.fill(0.0f);
  // A new run's completion threads wait again.
  Completions().giveUp.store(false);
}

void ProgTbxStep_EndMotionCompletionThreads() {
  ProgTbxStep_EndScanThread();
  CompletionThreads& c = Completions();
  c.giveUp.store(true);
  for (std::list<plat::Thread>* threads : {&c.move, &c.home}) {
    for (plat::Thread& t : *threads) t.Join();
    threads->clear();
  }
}

void ProgTbxStep_MoveToTarget(int stepIndex, const int32_t moveFlags[20], const float targets[20],
                              int applyChuckOffset, float fiveAxisZ) {
  if (MotionControl_IsMoving() == 1) {
    ProgTbx_ReportStepError(kMoveInProgress);
    return;
  }
  const ProgTbxStepRecord* step = Step(stepIndex);
  const bool motionStep = IsMotionStep(step);
  const StepMotionSettings waits = WaitSettings(step);
  std::array<float, 20> offsets{};
  ProgTbxStep_GetTotalAxisOffsets(offsets.data());

  const bool retract = MotionControl_Settings().alwaysRetract == 1;
  const int retractAxis = MotionControl_GetRetractAxis();
  const bool retractAxisValid = retractAxis >= 0 && retractAxis < kMaxAxes;
  if (retract && retractAxisValid) {
    const auto r = static_cast<size_t>(retractAxis);
    RetractAxisTo(retractAxis, MotionControl_GetRetractPosition() * MotionControl_UnitFactor(retractAxis) + offsets[r]);
    if (!ProgramRunning()) return;
  }

  std::array<int32_t, 20> flags{};
  std::array<float, 20> goal{};
  for (int i = 0; i < AxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    goal[k] = MotionControl_UnitFactor(i) * targets[k] + (motionStep ? offsets[k] : 0.0f);
    flags[k] = retract && i == retractAxis ? 0 : moveFlags[k];
  }
  if (motionStep && !RegisterTargets(*step, goal)) return;
  ProgTbxStep_ApplyPartReorientation(goal.data());
  ApplyFiveAxisTransforms(goal, applyChuckOffset, fiveAxisZ);
  ProgTbxStep_StoreLastMoveTargets(goal.data());
  GoTo(flags, goal);
  WaitAsTheStepSays(waits);
  if (!ProgramRunning()) return;

  if (retract && retractAxisValid && moveFlags[retractAxis] == 1) {
    const auto r = static_cast<size_t>(retractAxis);
    RetractAxisTo(retractAxis, MotionControl_UnitFactor(retractAxis) * targets[r] + offsets[r]);
    if (!ProgramRunning()) return;
  }
  if (!motionStep) return;
  AutoFocusAfterMove(step->settings.motion);
  SetCompletionVariable(Completions().move, step->settings.motion);
}

void ProgTbxStep_HomeAxes(int stepIndex) {
  if (MotionControl_IsMoving() == 1) {
    ProgTbx_ReportStepError(kMoveInProgress);
    return;
  }
  const ProgTbxStepRecord* step = Step(stepIndex);
  if (step == nullptr) return;
  const StepMotionSettings& s = step->settings.motion;
  const float linear = 2.0f * LinearFactor();
  const float rotary = kRotaryHomeTravel * Units_GetAngleFactor(Units_GetAngleUnit());
  std::array<int32_t, 20> flags{};
  std::array<float, 20> targets{};
  for (int i = 0; i < AxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    const StageAxisRecord& axis = MotionControl_AxisRecord(i);
    const float d = axis.rotary == 1 ? rotary : linear;
    const float position = MotionControl_GetAxisPosition(i);
    targets[k] = axis.homePolarity == 0 ? position + d : axis.homePolarity == 1 ? position - d : position;
    flags[k] = s.pointAxisSelectionFlag[k];
    MotionControl_SetAxisLimitsEnabled(nullptr, i, 1);
    MotionControl_SetAxisLimitsFlag(i, 1);
  }
  const int silences = MotionControl_ControllerSilenceCount();
  GoTo(flags, targets);
  WaitAsTheStepSays(s);
  // A controller that did not answer (it has said so) left the stage short
  // of its switches: zeroing there would claim a home never reached.
  if (MotionControl_ControllerSilenceCount() != silences) {
    ProgTbx_ReportStepError(kNotHomed);
    return;
  }
  plat::Sleep(1000);  // the stage settles against its limits; nothing to serve meanwhile
  for (int i = 0; i < AxisCount(); ++i) MotionControl_ZeroAxisPosition(nullptr, i);
  SetCompletionVariable(Completions().home, s);
}

void ProgTbxStep_SetPositionsFromDatum(int stepIndex) {
  const ProgTbxStepRecord* step = Step(stepIndex);
  if (step == nullptr) return;
  const StepMotionSettings& s = step->settings.motion;
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const DatumRecord* d = ProgTbx_DefinedDatum(s.datumNumber);
  if (d == nullptr) {
    ProgTbx_ReportStepError("Datum is not defined.");
    return;
  }
  const float lf = LinearFactor();
  for (int i = 0; i < AxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    if (s.pointAxisSelectionFlag[k] != 1) continue;
    float value = lf * d->referenceStage[k];
    if (i == 0) value = lf * (d->referenceStage[0] + (d->currentX - d->referenceX) * scale.X);
    if (i == 1) value = lf * (d->referenceStage[1] + (d->currentY - d->referenceY) * scale.Y);
    MotionControl_SetAxisPosition(nullptr, i, value, MotionControl_GetAxisPosition(1), 1, 1);
  }
}

void ProgTbxStep_ExecuteMotionControl(int index) {
  const ProgTbxStepRecord* step = Step(index);
  if (step == nullptr) return;
  const StepMotionSettings& s = step->settings.motion;
  MotionStepRunState& run = ProgTbxStep_MotionRunState();
  const int axes = AxisCount();
  switch (Operation(s)) {
    case kMotionMove: {
      int chuck = 0;
      float z = 0;
      FiveAxisArguments(s, &chuck, &z);
      ProgTbxStep_MoveToTarget(index, s.pointAxisSelectionFlag.data(), s.pointTargetPosition.data(), chuck, z);
      break;
    }
    case kMotionStop:
      for (int i = 0; i < axes; ++i)
        if (s.pointAxisSelectionFlag[static_cast<size_t>(i)] == 1) MotionControl_StopAxis(nullptr, i);
      break;
    case kMotionAddOffset:
      for (int i = 0; i < axes; ++i) {
        const auto k = static_cast<size_t>(i);
        if (s.pointAxisSelectionFlag[k] == 1) run.axisOffsets[k] += MotionControl_UnitFactor(i) * s.pointOffset3[k];
      }
      break;
    case kMotionSeriesOfPoints: StepThroughSeries(index, *step); break;
    case kMotionClearOffset:
      for (int i = 0; i < axes; ++i)
        if (s.pointAxisSelectionFlag[static_cast<size_t>(i)] == 1) run.axisOffsets[static_cast<size_t>(i)] = 0.0f;
      break;
    case kMotionRegisterUsingDatum: ProgTbxStep_SetPositionsFromDatum(index); break;
    case kMotionHome:
      ProgTbxStep_HomeAxes(index);
      for (int i = 0; i < axes; ++i) run.axisOffsets[static_cast<size_t>(i)] = 0.0f;
      break;
    case kMotionScan: ProgTbxStep_StartScan(index); break;
    case kMotionLaserAutoFocus: ProgTbxStep_LaserAutoFocus(index); break;
    case kMotionSetPosition: SetPosition(s); break;
    case kMotionEnableLimits:
      for (int i = 0; i < axes; ++i) {
        const int on = s.pointAxisSelectionFlag[static_cast<size_t>(i)] == 1 ? 1 : 0;
        MotionControl_SetAxisLimitsEnabled(nullptr, i, on);
        MotionControl_SetAxisLimitsFlag(i, on);
      }
      break;
    default: break;
  }
}

int ProgTbxStep_CreatePointIndexVector() {
  MotionStepRunState& run = ProgTbxStep_MotionRunState();
  try {
    run.pointIndexVector.assign(static_cast<size_t>(kMaxSteps), 0);
  } catch (const std::bad_alloc&) {
    run.pointIndexVector.clear();
    run.pointIndexVectorExists = false;
    return NXR_OUT_OF_MEMORY;
  }
  run.pointIndexVectorExists = true;
  run.currentPointNumber = 0;
  return 0;
}

void ProgTbxStep_DestroyPointIndexVector() {
  MotionStepRunState& run = ProgTbxStep_MotionRunState();
  run.pointIndexVector.clear();
  run.pointIndexVector.shrink_to_fit();
  run.pointIndexVectorExists = false;
}

int ProgTbxStep_GetCurrentPointNumber() {
  const MotionStepRunState& run = ProgTbxStep_MotionRunState();
  return run.pointIndexVectorExists.load() ? run.currentPointNumber.load() : 0;
}

void ProgTbxStep_ReadMotionStepFacts(const StepMotionSettings& s, ProgTbxStepFacts* facts) {
  facts->motionOperation = Operation(s);
  facts->scanCapturesLive = s.captureLiveVideoDuringScanOperation == 1 ? 1 : 0;
  facts->autoFocusAxisUsed = 0;
  for (int i = 0; i < AxisCount(); ++i)
    if (MotionControl_AxisRecord(i).canAutoFocus == 1 && s.pointMoveFlag[static_cast<size_t>(i)] == 1)
      facts->autoFocusAxisUsed = 1;
}

}  // namespace app
