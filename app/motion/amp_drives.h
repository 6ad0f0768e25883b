// The servo drives (controller type 5), each operation in its network form
// (`ethernet` 1) and its serial form, as the dispatch and the move workers
// call them: the start-up, set-up and axis services in amp_drive.cpp, the
// moves and the waits for the drives in amp_moves.cpp. The commands travel
// through amp_transport.h. Axis numbers are 0-based; a serial drive's
// address is the axis index + 1.
//
// Errors are reported where they happen (the transports' boxes, the set-up
// message), never returned. A network operation does nothing while the
// transport is not initialised or its session not active, and passes over
// drives that are not connected; a serial one does nothing while the line
// is closed.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

void MotionControl_AmpInitialize(plat::Window* owner);
void MotionControl_AmpSerialInitialize(plat::Window* owner);
void MotionControl_AmpShutdown();
void MotionControl_AmpSerialShutdown(plat::Window* owner);
// Into the axis' live position.
void MotionControl_AmpReadPosition(plat::Window* owner, int axis);
void MotionControl_AmpSerialReadPosition(plat::Window* owner, int axis);
// The drive takes the axis' active velocity.
int MotionControl_AmpSetVelocity(plat::Window* owner, int axis);
int MotionControl_AmpSerialSetVelocity(plat::Window* owner, int axis);
void MotionControl_AmpSetAllAccelerations(plat::Window* owner);
void MotionControl_AmpSetAllCurrents(plat::Window* owner);
void MotionControl_AmpSetAllVelocities(plat::Window* owner);
void MotionControl_AmpSerialSetAllAccelerations(plat::Window* owner);
void MotionControl_AmpSerialSetAllCurrents(plat::Window* owner);
void MotionControl_AmpSerialSetAllVelocities(plat::Window* owner);
// Clamps hold and run currents (percent) in place.
int MotionControl_AmpClampCurrents(float* holdPercent, float* runPercent);
// direction 1: towards increasing positions. A jog zeroes the drive's
// counter; its stop, for an axis the board reads, reports a board whose
// count stood still while the counter moved
// (MotionControl_ReportBoardReadsNothing) and takes the read-out from the
// counter.
void MotionControl_AmpJog(plat::Window* owner, int axis, float speed, int direction);
void MotionControl_AmpSerialJog(plat::Window* owner, int axis, float speed, int direction);
void MotionControl_AmpChangeSpeed(plat::Window* owner, int axis, float speed, int direction);
void MotionControl_AmpSerialChangeSpeed(plat::Window* owner, int axis, float speed, int direction);
void MotionControl_AmpStopAxis(plat::Window* owner, int axis);
void MotionControl_AmpSerialStopAxis(plat::Window* owner, int axis);
void MotionControl_AmpStopJog(plat::Window* owner, int axis);
void MotionControl_AmpSerialStopJog(plat::Window* owner, int axis);
void MotionControl_AmpStopAll(plat::Window* owner);
void MotionControl_AmpSerialStopAll(plat::Window* owner);
int MotionControl_AmpIsAxisMoving(plat::Window* owner, int axis);
int MotionControl_AmpSerialIsAxisMoving(plat::Window* owner, int axis);
void MotionControl_AmpSetupAxis(plat::Window* owner, int axis);
void MotionControl_AmpSerialSetupAxis(plat::Window* owner, int axis);
// An open motor winding takes the drive out of service (network only).
void MotionControl_AmpCheckAlarm(plat::Window* owner, int axis);
// The limit inputs by the axis' `limitSwitches` (network set-up).
void MotionControl_AmpConfigureLimits(plat::Window* owner, int axis);
// One axis' accelerations, currents (once its maximum run current is
// known) and velocity; the network forms answer the last transaction's
// result.
int MotionControl_AmpSetAcceleration(plat::Window* owner, int axis);
int MotionControl_AmpSerialSetAcceleration(plat::Window* owner, int axis);
int MotionControl_AmpSetCurrents(plat::Window* owner, int axis);
int MotionControl_AmpSerialSetCurrents(plat::Window* owner, int axis);
// Zeroes the drive's counter: from then on the axis' position is the
// counter read back plus its position now (axes the encoder board does not
// read).
void MotionControl_AmpZeroDrivePosition(plat::Window* owner, int axis);
void MotionControl_AmpSerialZeroDrivePosition(plat::Window* owner, int axis);
void MotionControl_AmpSetLimitsEnabled(plat::Window* owner, int axis, int enable);
void MotionControl_AmpSerialSetLimitsEnabled(plat::Window* owner, int axis, int enable);
// 1 while the emergency-stop input is at its active level.
int MotionControl_AmpIsEmergencyStopActive(plat::Window* owner);
int MotionControl_AmpSerialIsEmergencyStopActive(plat::Window* owner);
// The move workers' primitives (arrays of 20 entries). The go-to corrects
// until the axes with a correction flag arrive, and clears the move flag
// of an axis whose network drive is not connected. The displacement takes
// the axis' position before the move and waits for the stop.
void MotionControl_AmpAllAxisGoTo(plat::Window* owner, int32_t* moveFlags, const float* targets,
                                  const int32_t* correctionFlags);
void MotionControl_AmpSerialAllAxisGoTo(plat::Window* owner, int32_t* moveFlags, const float* targets,
                                        const int32_t* correctionFlags);
void MotionControl_AmpDisplaceAxis(plat::Window* owner, int axis, float target, float position);
void MotionControl_AmpSerialDisplaceAxis(plat::Window* owner, int axis, float target, float position);
// One relative move of `distance` x `countsPerUnit` counts (with the axis'
// direction sign and motor polarity); refused after the axis' stop until
// its next go-to or displacement.
void MotionControl_AmpMoveRelative(plat::Window* owner, int axis, float distance, float countsPerUnit);
void MotionControl_AmpSerialMoveRelative(plat::Window* owner, int axis, float distance, float countsPerUnit);
// Until the drive (every configured drive) reports stopped, the watchdog
// trips, the abort flag is raised, or QN_STAGE_WAIT_LIMIT_MS passes.
void MotionControl_AmpWaitAxisStopped(plat::Window* owner, int axis);
void MotionControl_AmpSerialWaitAxisStopped(plat::Window* owner, int axis);
void MotionControl_AmpWaitAllStopped(plat::Window* owner);
void MotionControl_AmpSerialWaitAllStopped(plat::Window* owner);

// Test seams: fake drives with an emergency-stop input, answered before any
// drive is asked. Present 1 configures
// the stage model for them (servo drives, hardware, motor controller and the
// input present), so the dispatch routes to them; 0 configures a stage
// without drives (controller "None", no hardware). The input reads
// `pressed` while the drives are faked; the reads are counted.
void MotionControl_SetFakeDrivesForTest(int present);
void MotionControl_SetEmergencyStopForTest(int pressed);
int MotionControl_EmergencyStopReadsForTest();

}  // namespace app
