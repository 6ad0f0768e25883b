// The servo drives (controller type 5), each operation in its network form
// (`ethernet` 1) and its serial form, as the dispatch and the move workers
// call them. Until they are built no drive answers; each body in
// amp_drives.cpp says what it does meanwhile.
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
// direction 1: towards increasing positions.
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
void MotionControl_AmpSetLimitsEnabled(plat::Window* owner, int axis, int enable);
void MotionControl_AmpSerialSetLimitsEnabled(plat::Window* owner, int axis, int enable);
// 1 while the emergency-stop input is at its active level.
int MotionControl_AmpIsEmergencyStopActive(plat::Window* owner);
int MotionControl_AmpSerialIsEmergencyStopActive(plat::Window* owner);
// The move workers' primitives (arrays of 20 entries); the displacement
// takes the axis' position before the move.
void MotionControl_AmpAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                  const int32_t* correctionFlags);
void MotionControl_AmpSerialAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                        const int32_t* correctionFlags);
void MotionControl_AmpDisplaceAxis(plat::Window* owner, int axis, float target, float position);
void MotionControl_AmpSerialDisplaceAxis(plat::Window* owner, int axis, float target, float position);

// Test seams: fake drives with an emergency-stop input. Present 1 configures
// the stage model for them (servo drives, hardware, motor controller and the
// input present), so the dispatch routes to them; 0 configures a stage
// without drives (controller "None", no hardware). The input reads
// `pressed` while the drives are faked; the reads are counted.
void MotionControl_SetFakeDrivesForTest(int present);
void MotionControl_SetEmergencyStopForTest(int pressed);
int MotionControl_EmergencyStopReadsForTest();

}  // namespace app
