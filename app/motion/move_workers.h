// The moves that take time, each on a worker thread of its own kind: the
// all-axis go-to (the primitive every other move uses), the go-to-position
// move with the user's move options, the single-axis go-to, the
// displacement and homing. A start while the same kind runs is dropped
// (one atomic test-and-set decides); every worker copies the caller's
// arrays when it starts. Stop All aborts through flags that stay set until
// the next move sequence clears them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

// targets in the current units (displacements when targets are
// incremental); only axes with move flag 1 move. The clamped velocities are
// written back into the caller's array.
void MotionControl_StartAllAxisGoTo(plat::Window* owner, const int32_t moveFlags[20], const float targets[20],
                                    const int32_t correctionFlags[20], float velocities[20]);
int MotionControl_IsMoving();
void MotionControl_ClearAbortFlag();
int MotionControl_IsMotionAborted();
void MotionControl_SuppressArrivalCheck(int suppress);
// Serves the thread's messages until the go-to ends; with
// `stopWhenProgramStops` 1 also when the program stops running.
void MotionControl_WaitForMoveEnd(int stopWhenProgramStops);
// The emergency-stop watch of every wait during a homing of the 2D XY map:
// 1 (all motion stopped and the stop noted for the homing) when the input
// is pressed or was pressed before during such a homing; 0 otherwise.
int MotionControl_StopOnHomingEmergencyStop();

// fromWindow 1 takes the Motion Control window's Go To fields instead of
// `targets` (which may then be null).
void MotionControl_StartGoToPosition(plat::Window* owner, int fromWindow, const float targets[20], int waitAtEnd,
                                     int sequenceAllowed);
void MotionControl_StartSingleAxisGoTo(plat::Window* owner, int axis, int fromWindow, float target, int waitAtEnd);
int MotionControl_IsGoToPositionRunning();
void MotionControl_WaitForGoToPositionEnd();

// Moves `axis` by target - positions[axis], without tolerance or correction.
void MotionControl_StartDisplacement(plat::Window* owner, int axis, float target, float velocity,
                                     const float positions[20]);
int MotionControl_IsDisplacementRunning();
void MotionControl_ClearDisplacementAbortFlag();
int MotionControl_IsDisplacementAborted();

// A homing ends without zeroing when Stop All, the watchdog or a
// controller that does not answer ended its move.
void MotionControl_StartHoming(plat::Window* owner, int sequenceAllowed, int startLiveVideo, int zeroAfterHoming);
int MotionControl_IsHoming();

// Whether a target typed or stored for `axis` is one to send: a finite
// number within the axis' travel, that is within the homing travel (longer
// than any stroke: 2 m for a linear axis, 540 degrees for a rotary one) of
// the zero, in the axis' current unit.
int MotionControl_IsTargetWithinTravel(int axis, double target);
// Tells the user that `what` (the target as typed or stored) is refused
// for `axis`, naming the axis.
void MotionControl_SayTargetRefused(plat::Window* owner, int axis, const std::string& what);

// Stop All's half: raises the abort flag of each kind whose worker runs.
void MotionControl_AbortRunningMoves();
// Shut-down, before the controller closes: the running moves stop waiting
// for the stage (which finishes its last command on its own) and their
// workers end, waited for up to 10 s while messages sent to this thread are
// served. 1 when none runs any more.
int MotionControl_EndMovesForShutdown();

// "Select Axis Sequence:", modal on the calling thread (a worker's too);
// 1 on OK (the sequence is stored), 0 on Cancel.
int MotionControl_ShowAxisSequenceDialog(plat::Window* owner);

}  // namespace app
