// The Zoom & Focus window: the motorized lens' tool window, with buttons
// held to zoom and focus, the two position read-outs, Home, the zoom
// presets, and the "Go to:", "Zoom & Focus Settings" and "Options" dialogs
// (optics_window.cpp). It exists for the encoded servo controller only;
// main-menu command 3800 opens and closes it, the carry-over reopens it.
//
// GUI thread only. The lens operations it calls block until the lens has
// arrived.
#pragma once

#include "motion/motorized_optics.h"
#include "platform/window.h"

namespace app {

// Start-up, with the optics present and the encoded servo controller: the
// window class, and the character size the window is laid out in (the
// desktop font's average width and height).
void MotorizedOptics_RegisterWindowClass(plat::Instance instance);
void MotorizedOptics_MeasureWindowLayout();
// Shut-down: closes the window when it is open, then unregisters the class.
void MotorizedOptics_UnregisterWindowClass();

void MotorizedOptics_OpenWindow(plat::Instance instance, plat::Window* mainWindow);
void MotorizedOptics_CloseWindow();
int MotorizedOptics_IsWindowOpen();

// The last zoom and focus the "Go to:" dialog accepted (0 at start-up).
struct ZoomFocusGoTo {
  float zoomPercent = 0, focusPercent = 0;
};
ZoomFocusGoTo MotorizedOptics_GetGoToValues();

// Carry-over record 17 (start-up's hooks): reopened only with the encoded
// servo controller configured.
void MotorizedOptics_RegisterCarryoverWindow();
// The menu and the three dialogs' templates.
void MotorizedOptics_RegisterWindowTemplates();

}  // namespace app
