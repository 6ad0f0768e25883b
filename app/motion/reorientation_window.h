// "Part Reorientation: Correction Coefficients": the small tool window that
// shows the part reorientation the Part Reorientation step computes, and
// the six multipliers saved with the program that scale it.
//
// The step sits above motion control: the window asks it for the values
// only through the hooks it registers at start-up (unregistered: zeros,
// scheme 0, off, and a change of the multipliers marks nothing). GUI thread, except the refresh, which the run thread
// may call: it then asks the window's own thread to do it.
#pragma once

#include "platform/window.h"

namespace app {

// Filled by generalsteps (the Part Reorientation step).
struct ReorientationHooks {
  void (*get)(float coefficients[6], int* scheme) = nullptr;  // Dx Dy Dz (metres), Rx Ry Rz (radians)
  int (*isOn)() = nullptr;
  void (*markProgramChanged)() = nullptr;  // the multipliers are saved with the program
};
void MotionControl_SetReorientationHooks(ReorientationHooks hooks);

// Closes the window when it is open, else opens it.
void MotionControl_ToggleReorientationWindow();
// While the window is open: shows the current values; else nothing.
void MotionControl_RefreshReorientationWindow();
// While the window is open: labels the rows in the current units.
void MotionControl_SetReorientationLabels();
void MotionControl_CloseReorientationWindow();
int MotionControl_IsReorientationWindowOpen();
plat::Window* MotionControl_GetReorientationWindow();
// The six multipliers back to 1 (a new program).
void MotionControl_ResetReorientationMultipliers();
// "Part Reorientation: Set Multipliers"; 1 on OK.
int MotionControl_ShowReorientationMultipliers(plat::Window* owner);

// Start-up: the carry-over record and the units listener.
void MotionControl_RegisterReorientationWindow();
void MotionControl_RegisterReorientationTemplates();

}  // namespace app
