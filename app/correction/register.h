// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Correction_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Correction_Register();

// What Correction_Register calls, one function per file that registers.
void Correction_RegisterCommands();  // correction/commands.cpp
void FocusMeter_RegisterDisplayHooks();  // correction/focus_meter.cpp
void Correction_RegisterFrameHooks();  // correction/frame_corrections.cpp
void DistortionCorrection_RegisterRadialOverlayRow();  // correction/radial_calibration.cpp

}  // namespace app
