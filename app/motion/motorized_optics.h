// The motorized zoom and focus lens, as the rest of the program calls it:
// its configuration and its place in start-up and shut-down
// (optics_config.cpp), the Zoom & Focus window (optics_window.cpp) and the
// lens itself (optics_ldcn.cpp, whose header has the rest of its
// operations).
#pragma once

#include "platform/window.h"

namespace app {

// 1 when "qnZoZuza.mo" says the station has motorized optics.
int MotorizedOptics_IsConfigured();
// Main-menu command 3800 and the carry-over: closes the Zoom & Focus window
// when it is open, else opens it for the encoded servo controller.
void MotorizedOptics_ToggleWindow(plat::Instance, plat::Window*);
// The Zoom & Focus window, null while it is closed.
plat::Window* MotorizedOptics_GetWindow();
// Start-up's configuration step: 1 when "qnZoZuza.mo" read or the dialog
// was answered with OK (the file is then written), 0 for Cancel, which ends
// the start-up.
int MotorizedOptics_Configure(plat::Window* mainWindow, plat::Instance instance);
// Start-up with the encoded servo controller: the window class, the lens
// calibration table, the servo library, and both lenses homed and their
// travel measured.
void MotorizedOptics_Start(plat::Window* mainWindow, plat::Instance instance);
// After the start-up setup is applied: the initial position, when the
// Options ask for one.
void MotorizedOptics_GoToInitialPosition();
// Greys command 3800 in both main menus without motorized optics.
void MotorizedOptics_EnableMenu(plat::Window* mainWindow);
void MotorizedOptics_Shutdown(plat::Window*, plat::Instance);
// Moves the zoom and focus lenses to positions in percent of their ranges;
// with home 1 a lens set to start from home is homed first. Each lens moves
// only when its motor module is present.
void MotorizedOptics_GoToZoomFocus(float zoomPercent, float focusPercent, int home);
// What a program may ask of each lens: whether its motor module is present
// and the lowest and highest position allowed, in percent.
struct MotorizedOpticsLimits {
  int zoomPresent = 0, focusPresent = 0;
  float zoomMinimum = 0, zoomMaximum = 100;
  float focusMinimum = 0, focusMaximum = 100;
};
MotorizedOpticsLimits MotorizedOptics_GetLimits();

}  // namespace app
