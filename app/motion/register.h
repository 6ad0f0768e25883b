// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Motion_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Motion_Register();

// What Motion_Register calls, one function per file that registers.
void Motion_RegisterCommands();  // motion/commands.cpp
void MotionControl_RegisterWindowUnitsListener();  // motion/control_window.cpp
void MultiMagParcentrality_RegisterOverlayRow();  // motion/parcentrality.cpp
void MultiMagParcentrality_RegisterSetupOverlayRow();  // motion/parcentrality_setup.cpp
void MotionControl_RegisterPickModeHooks();  // motion/pick_mode.cpp
void MotionControl_RegisterSettingsDialogRow();  // motion/settings_dialog.cpp
void MotionControl_RegisterSettingsDialogUnitsListener();  // motion/settings_dialog.cpp

}  // namespace app
