// The built-in stepper controller on its COM port, as the dispatch and the
// move workers call it: a line of ASCII per command (axis letter, command
// character, decimal arguments, newline), one exchange at a time under the
// port lock, whichever thread asks.
//
// Positions are in the current units of the axis' kind; velocities in
// motor revolutions per second. While the port is closed (no stage
// hardware, no motor controller, or the initialisation failed before the
// port was kept) nothing is sent and nothing is reported: moves and
// settings do nothing, the status reads stopped, and stops and reads go on
// as after an empty step-counter reply.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

// The main window's timer that keeps the read-outs of jogging axes on
// their step counters.
inline constexpr std::uintptr_t kStepperJogReadoutTimerId = 5514;

// Opens and configures the port, sets up every configured axis and sends
// the motion settings; an initialisation error is shown with the port name
// and leaves the port closed.
void StepperCtl_Initialize(plat::Window* owner);
// Waits for a running exchange, clears DTR and closes the port.
void StepperCtl_Shutdown();
void StepperCtl_SetupAxis(plat::Window* owner, int axis);
void StepperCtl_SendRampsAll(plat::Window* owner);
void StepperCtl_SendCurrentsAll(plat::Window* owner);
void StepperCtl_SendVelocitiesAll(plat::Window* owner);
void StepperCtl_SendRamps(plat::Window* owner, int axis);
void StepperCtl_SendCurrents(plat::Window* owner, int axis);
void StepperCtl_SendH0(plat::Window* owner, int axis);
// Clamps the axis' hold and run currents in the active motion settings.
void StepperCtl_LimitCurrents(plat::Window* owner, int axis);
// fine 1: the finest microstep resolution, for the last corrections.
void StepperCtl_SetVelocity(plat::Window* owner, int axis, float velocity, int fine);
// One relative move of `delta` current units at `stepsPerUnit` motor steps
// per unit.
void StepperCtl_MoveRelative(plat::Window* owner, int axis, float delta, float stepsPerUnit);
// direction 1: towards increasing positions. While an axis without the
// encoder board's feedback jogs, its read-out follows its step counter. The
// stop of a jog the board reads compares the board's count with the
// counter: a board that stood still while the counter moved reads nothing
// (MotionControl_ReportBoardReadsNothing), and the counter gives the
// read-out.
void StepperCtl_StartJog(plat::Window* owner, int axis, int direction);
// A stop, a position read and a status query ask the controller for a
// number. A query is asked up to three times (once while the controller has
// left the last one unanswered); left unanswered, it keeps the position and
// the jogging flag as they were and reads as stopped.
void StepperCtl_StopAxis(plat::Window* owner, int axis);
void StepperCtl_StopAll(plat::Window* owner);
void StepperCtl_ReadPosition(plat::Window* owner, int axis);
int StepperCtl_IsAxisMoving(plat::Window* owner, int axis);
// Poll until idle, with no time limit: the watchdog and the abort flags
// (motion for all axes, displacement for one) end them early.
void StepperCtl_WaitAxisIdle(plat::Window* owner, int axis);
void StepperCtl_WaitAllIdle(plat::Window* owner);
// The number of a controller's reply (terminated text): from its third
// character, held at the ends of int; a reply shorter than three
// characters reads 0.
int StepperCtl_ReplyNumber(const char* reply);
// The move workers' primitives (arrays of 20 entries). The go-to shows
// where the step counters say the axes went, corrects only on a board that
// reads, and reports a controller that does not answer within the move's
// time (its own time plus MotionControl_StageWaitLimitMs) without taking
// the move as done; a move that does not fit the controller's count is
// reported and not sent.
void StepperCtl_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                            const int32_t* correctionFlags, const float* velocities);
void StepperCtl_Displace(plat::Window* owner, int axis, float target, float velocity, const float* positions);

}  // namespace app
