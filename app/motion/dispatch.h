// The controller dispatch: every stage operation of the program, routed by
// the configured controller type to its driver, then to the DC-motor axes,
// with position reads and sets going to the encoder board for the axes it
// counts. Operations run on the caller's thread and return when the
// controller has answered; drivers report their own errors. Also the
// position poll (timer 5512 on the main window).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

inline constexpr unsigned kPositionPollTimerId = 5512;

void MotionControl_InitializeController(plat::Window* owner);
void MotionControl_ShutdownController(plat::Window* owner);

// One read at a time: a second reader waits (serving messages sent to its
// thread) for the first, or for a coordinate-system switch holding the
// reads off, then reads. A read its own thread starts inside a read or a
// switch (a driver's message box serving the poll timer) returns at once.
void MotionControl_ReadAxisPosition(plat::Window* owner, int axis);
// 1 while a read runs or a switch holds the reads off.
int MotionControl_IsReadingPosition();
// The reads' own gate, for a coordinate-system switch rewriting every
// position: waits (serving messages) for a running read of another thread,
// then keeps every other thread's read waiting until released. 1 when
// taken; 0 when the calling thread holds it already, and then there is
// nothing to release.
int MotionControl_HoldPositionReads();
void MotionControl_ReleasePositionReads();
// The axis reports `position` afterwards; the coordinate-system offset
// follows the change when `keepCoordinateOffset` is 1, the machine
// coordinates always.
void MotionControl_SetAxisPosition(plat::Window* owner, int axis, float position, float yReference,
                                   int keepCoordinateOffset, int adjustX);
void MotionControl_ZeroAxisPosition(plat::Window* owner, int axis);

void MotionControl_SetAxisVelocity(plat::Window* owner, int axis, float velocity, int fine);
void MotionControl_SetAccelerationDeceleration(plat::Window* owner);
void MotionControl_LimitMotorCurrents(plat::Window* owner);
// direction 1: towards increasing positions.
void MotionControl_StartContinuousMotion(plat::Window* owner, int axis, float velocity, int direction);
void MotionControl_ChangeContinuousMotionSpeed(plat::Window* owner, int axis, float velocity, int direction);
void MotionControl_StopAxis(plat::Window* owner, int axis);
void MotionControl_StopContinuousMotion(plat::Window* owner, int axis);
// Every axis stops; the running go-to and displacement workers, the stage
// auto-focus and the focus-blending slice capture are told to abort.
void MotionControl_StopAllMotion(plat::Window* owner);
int MotionControl_IsAxisMoving(plat::Window* owner, int axis);
void MotionControl_SetupAxis(plat::Window* owner, int axis);
void MotionControl_SetAxisLimitsEnabled(plat::Window* owner, int axis, int enable);
int MotionControl_IsEmergencyStopActive(plat::Window* owner);
// 1 when the stage hardware, a motor controller and an emergency-stop input
// are configured: what the watchdog's poll thread needs.
int MotionControl_HasEmergencyStopInput();
void MotionControl_SetupEncoderChannel(plat::Window* owner, int axis);

int MotionControl_IsAmpController();
int MotionControl_IsBuiltInStepperController();
int MotionControl_UsesRampSteps();

// Position polling.
void MotionControl_InitPositionPolling();
int MotionControl_IsPositionPollingNeeded();
void MotionControl_StartPositionPolling();
void MotionControl_StopPositionPolling();
void MotionControl_ApplyEncoderRefreshPeriod();
void MotionControl_PositionPollTimerProc(plat::Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);

// The longest the host waits for an axis to arrive or stop (the drives'
// moves, the DC-motor go-to): QN_STAGE_WAIT_LIMIT_MS when it is a positive
// number of milliseconds, else 120 s, as the stage plug-ins bound theirs.
uint64_t MotionControl_StageWaitLimitMs();

// The focus-blending slice capture registers how Stop All aborts it.
void MotionControl_SetSliceCaptureAbort(void (*abort)());

// How many times Stop All was asked for since start-up: a worker that sees
// it change knows its move was stopped.
int MotionControl_StopAllRequestCount();
// How many moves ended because the controller did not answer within its
// time-out since start-up (the driver says so to the user and counts it
// here): a homing that sees the count change does not take the stage for
// homed.
int MotionControl_ControllerSilenceCount();
void MotionControl_CountControllerSilence();
// Test seam: how many passes waiters for the read gate have made.
int MotionControl_ReadGateWaitsForTest();
// The period the position poll's timer was last started with, in
// milliseconds (0 while it is stopped).
unsigned MotionControl_PollIntervalMsForTest();

}  // namespace app
