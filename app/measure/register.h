// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Measure_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Measure_Register();

// What Measure_Register calls, one function per file that registers.
void Measure_RegisterCommands();  // measure/commands.cpp
void Measure_RegisterDdeHooks();  // measure/dde_hooks.cpp
void Measure_RegisterDistortionCalibrationHooks();  // measure/engine.cpp
void Measure_RegisterLaserHooks();  // measure/laser_locators.cpp
void Measure_RegisterMarkerPreviewRow();  // measure/marker_overlay.cpp
void Measure_RegisterOverlayRows();  // measure/overlay.cpp

}  // namespace app
