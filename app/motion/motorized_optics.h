// The motorized zoom and focus lens, as the rest of the program calls it. Until
// it is built no motorized optics are configured; each body in
// motorized_optics.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int MotorizedOptics_IsConfigured();
void MotorizedOptics_ToggleWindow(plat::Instance, plat::Window*);
// The Zoom & Focus window, null while it is closed.
plat::Window* MotorizedOptics_GetWindow();
int MotorizedOptics_ReadConfig();
void MotorizedOptics_Initialize(plat::Window*, plat::Instance);
void MotorizedOptics_RestoreStartupPosition();
void MotorizedOptics_InitializeMenu();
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
