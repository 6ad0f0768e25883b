// The homing that a 2D XY stage map needs: the map is only valid in machine
// coordinates, so with an active map the program homes the stage at
// start-up (after a warning), optionally retracting axes out of the way
// first, takes where X and Y stop as the machine reference and drives the
// homed axes to 0. The "2D XY Stage Mapping Control" dialog disables,
// reactivates and loads maps and runs the same homing again.
//
// Threads: everything runs on the GUI thread; the moves run on the move
// worker while MotionControl_WaitForMoveEndShowingProgress serves messages
// (a move that takes long shows "Stage Moving", whose Cancel stops the
// stage and the homing). The running flag and the emergency-stop flag are
// atomics: that wait reads them.
#pragma once

#include "platform/window.h"

namespace app {

// Start-up, after the start-up move: 1 when start-up goes on (also after a
// move cancelled in "Stage Moving" or one whose controller did not answer:
// the stage is then not homed and the borrowed motion settings are put
// back), 0 when the homing failed otherwise or its
// warning was cancelled and the program ends.
int MotionControl_StartupHoming(plat::Window* owner);
// Right after it: the map's path and whether X and Y count as homed.
void MotionControl_InitStageMap2DState();

// The steps, as the start-up and the dialog's buttons run them; 1 ok, 0
// failed, cancelled in "Stage Moving" or ended by a controller that did
// not answer (with the message shown; no later move of the run is sent).
int MotionControl_RunHomingSequence(plat::Window* owner, int homeOtherAxes);
void MotionControl_HomeXYAxes(plat::Window* owner, int homeOtherAxes);
int MotionControl_RetractAxesBeforeHoming(plat::Window* owner);
int MotionControl_ReturnRetractedAxes(plat::Window* owner);
// X and Y, or every configured axis with allAxes 1: where the axis stands
// becomes machine coordinate 0 in every coordinate system, noted in the
// session log.
void MotionControl_SetMachineCoordinateOffsets(plat::Window* owner, int allAxes);
int MotionControl_MoveToStartPosition(plat::Window* owner, int homeOtherAxes);

// 1 while a homing of this file runs; the move wait then watches the
// emergency-stop input.
int MotionControl_IsStartupHomingRunning();
void MotionControl_SetStartupHomingRunning(int running);
// Set by the move wait when the emergency stop was pressed during such a
// homing; never cleared while the program runs, so every later homing
// stops at its first check.
int MotionControl_IsEStopDuringHoming();
void MotionControl_SetEStopDuringHoming();
// 1 once X and Y were homed (at start-up or from the dialog): a new map
// can be loaded from then on.
int MotionControl_IsStageMapHomingCompleted();

// "2D XY Stage Mapping Homing Procedure": 1 for OK, 0 for Cancel.
int MotionControl_ShowStageMapHomingWarning(plat::Window* owner);
// "2D XY Stage Mapping Control" (command 11360), modal; refused while a
// program runs.
void MotionControl_OpenStageMap2DDialog(plat::Window* owner);

// The motion settings stored on a Settings Toolbox button (1-20), which
// the homing borrows when the start-up settings say so. The Settings
// Toolbox registers the query at start-up (get, then set); it answers 1
// and fills `out` when the button holds motion settings, else 0.
struct SettingsToolboxMotionSettings {
  float velocity[20] = {};
  float acceleration[20] = {};
  float deceleration[20] = {};
  float convergenceTolerance[20] = {};
};
using SettingsToolboxMotionQuery = int (*)(int button, SettingsToolboxMotionSettings* out);
SettingsToolboxMotionQuery MotionControl_GetSettingsToolboxHook();
void MotionControl_SetSettingsToolboxHook(SettingsToolboxMotionQuery query);

// Test seam: the state as at program start (nothing homed, no emergency
// stop seen, no homing running, both dialogs placed for the first time).
void MotionControl_ResetStartupHomingForTest();

}  // namespace app
