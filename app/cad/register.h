// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Cad_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Cad_Register();

// What Cad_Register calls, one function per file that registers.
void Cad_RegisterCommands();  // cad/commands.cpp
void DXFOverlay_RegisterUnitsListener();  // cad/cad_mapping.cpp
void DXFOverlay_RegisterTrackingAxes();  // cad/cad_mapping.cpp
void DXFOverlay_RegisterParcentralityHooks();  // cad/cad_mapping.cpp
void DXFOverlay_RegisterMotionWindowHooks();  // cad/cad_mapping.cpp
void LiveImageOverlay_RegisterHooks();  // cad/live_image_overlay.cpp
void DXFOverlay_RegisterJoystickHooks();  // cad/translation_rotation_joystick.cpp

}  // namespace app
