// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): ToolWindows_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void ToolWindows_Register();

// What ToolWindows_Register calls, one function per file that registers.
void ToolWindows_RegisterCommands();  // toolwindows/commands.cpp
void CoordinateToolbox_RegisterDisplayHooks();  // toolwindows/coordinate_toolbox.cpp
void CountingAndSizing_RegisterOverlayRow();  // toolwindows/counting_and_sizing.cpp
void ExtendedQuickSave_RegisterCarryoverWindow();  // toolwindows/extended_quick_save.cpp
void ExtendedQuickSave_RegisterDdeHooks();  // toolwindows/extended_quick_save.cpp
void FocusBlending_RegisterOverlayRow();  // toolwindows/focus_blending.cpp
void FocusBlending_RegisterSliceCaptureAbort();  // toolwindows/focus_blending_build.cpp
void ToolWindows_RegisterMeasureHooks();  // toolwindows/measure_hooks.cpp
void ToolWindows_RegisterOverlayToolboxHooks();  // toolwindows/overlay_hooks.cpp
void SettingsToolbox_RegisterCalibrationListener();  // toolwindows/settings_toolbox_state.cpp
void SettingsToolbox_RegisterMotionSettingsHook();  // toolwindows/settings_toolbox_state.cpp
void SettingsToolbox_RegisterDataGroupsQuery();  // toolwindows/settings_toolbox_state.cpp
void SettingsToolbox_RegisterCarryoverWindow();  // toolwindows/settings_toolbox_window.cpp

}  // namespace app
