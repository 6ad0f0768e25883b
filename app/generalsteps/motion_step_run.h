// The Motion Control step as a running program calls it: the eleven
// operations, the move to a target that other kinds (Min / Max, Image
// Overlay) borrow, and the state a run's Motion Control steps share.
//
// Threads: the run state is written on the run thread only (the executor,
// the start-of-run clearing through the Motion Control window's hooks and
// the run hooks). The two completion threads read nothing of it: each
// copies its step's result-variable fields when it starts, and the run's
// end (MotionControl_OnProgramEnd) tells them to give up and joins them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/program_image.h"
#include "runtime/step_settings.h"

namespace app {

// The operations, as the step's settings number them.
enum MotionOperation : int32_t {
  kMotionMove = 0,
  kMotionStop = 1,
  kMotionScan = 2,
  kMotionAddOffset = 3,
  kMotionSeriesOfPoints = 4,
  kMotionClearOffset = 5,
  kMotionRegisterUsingDatum = 6,
  kMotionHome = 7,
  kMotionLaserAutoFocus = 8,
  kMotionSetPosition = 9,
  kMotionEnableLimits = 10,
};

// What the Motion Control steps of one run share, in current units. The
// last move targets are ProgTbxLastMoveTarget (last_move_target.h), which
// the Counting & Sizing step reads.
struct MotionStepRunState {
  std::array<float, 20> axisOffsets{};
  std::array<float, 20> basePositions{};
  // The index of the next point of each step's series; exists only between
  // the start and the end of a run that steps through a series.
  std::vector<int32_t> pointIndexVector;
  // These two are also read by the result labels, on whichever thread
  // composes one.
  std::atomic<bool> pointIndexVectorExists{false};
  // 1-based number of the point the latest series step moved to.
  std::atomic<int32_t> currentPointNumber{0};
};
MotionStepRunState& ProgTbxStep_MotionRunState();

// Moves the axes whose flag is 1 towards `targets` (base units). Offsets,
// registration, auto-focus and the completion result variable apply only
// when step `stepIndex` is a Motion Control step; the waits follow that
// step's record whatever its kind.
void ProgTbxStep_MoveToTarget(int stepIndex, const int32_t moveFlags[20], const float targets[20],
                              int applyChuckOffset, float fiveAxisZ);
void ProgTbxStep_HomeAxes(int stepIndex);
void ProgTbxStep_SetPositionsFromDatum(int stepIndex);

// Offsets plus base positions, per axis.
void ProgTbxStep_GetTotalAxisOffsets(float out[20]);
void ProgTbxStep_StoreLastMoveTargets(const float targets[20]);
void ProgTbxStep_ClearLastMoveTargets();
void ProgTbxStep_ClearAxisMoveState();
// The run's end: the completion threads stop waiting and are joined, and
// so is the scan thread.
void ProgTbxStep_EndMotionCompletionThreads();

// The motion part of the settings facts: the operation, the scan's live
// capture and whether an auto-focus axis has its flag set.
void ProgTbxStep_ReadMotionStepFacts(const StepMotionSettings& s, ProgTbxStepFacts* facts);

}  // namespace app
