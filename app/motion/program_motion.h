// What a running program asks of motion control: the after-move check, the
// start and end of a run, the abort flags, and the networked servo drives'
// emergency-stop input that the watchdog reads. Until motion control is
// built there is no stage and no drives; each body in program_motion.cpp
// says what it does meanwhile.
//
// Threads: the run thread, the watchdog's poll thread and the GUI thread;
// the drives' flags are atomics.
#pragma once

#include <vector>

#include "platform/window.h"

namespace app {

void MotionControl_SuppressArrivalCheck(int suppress);
void MotionControl_PrepareForProgram(plat::Window* window);
void MotionControl_EndOfProgram(plat::Window* window);
void MotionControl_ClearAbortFlag();
void MotionControl_ClearDisplacementAbortFlag();
// The all-axis move back to recorded positions (one per configured axis)
// and the wait for its end.
void MotionControl_StartGoToPosition(plat::Window* window, const std::vector<float>& positions);
void MotionControl_WaitForGoToPositionEnd();
// 1 when the configured controller is the networked servo drives.
int MotionControl_IsAmpController();
// 1 when the drives report the emergency stop; 0 for other controllers.
int MotionControl_IsEmergencyStopActive(plat::Window* window);
// 1 when the stage hardware, a motor controller and an emergency-stop
// input are configured: what the watchdog's poll thread needs.
int MotionControl_HasEmergencyStopInput();

// Test seams: fake networked drives with an emergency-stop input, and the
// value it reads; how many times the input was read.
void MotionControl_SetFakeDrivesForTest(int present);
void MotionControl_SetEmergencyStopForTest(int pressed);
int MotionControl_EmergencyStopReadsForTest();

}  // namespace app
