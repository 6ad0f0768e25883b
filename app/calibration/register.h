// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Calibration_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Calibration_Register();

// What Calibration_Register calls, one function per file that registers.
void Calibration_RegisterCommands();  // calibration/commands.cpp
void Calibration_RegisterScaleSource();  // calibration/calibration.cpp
void LASERCalibration_RegisterOverlayRows();  // calibration/laser_calibration.cpp

}  // namespace app
