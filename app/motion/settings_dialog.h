// "Motion Control Settings": the modeless editor of the per-axis motion
// settings (on the edited copy, applied by OK) and of the general ones,
// with the auto-focus region of the shown axis drawn on the main image.
//
// GUI thread only. The display hub asks for the region on the thread that
// refreshes; while the dialog is open that is the GUI thread, since a run
// or live video show the plain image.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Creates and shows the dialog unless it is open.
void MotionControl_OpenSettingsDialog(plat::Window* owner);
int MotionControl_IsSettingsDialogOpen();

// Shows axis n (1-based) from the edited copy, clamping its velocities to
// the axis' limit; reads it back into the edited copy (a lowered velocity
// warns once).
void MotionControl_ShowAxisSettings(plat::Window* dialog, int n);
void MotionControl_ReadAxisSettingsControls(plat::Window* dialog, int n);

// The edited region of the shown axis while the dialog is open, else
// zeros; whether the hub draws it (open, not asked at run time, the axis
// can auto-focus).
ROI MotionControl_GetAutoFocusRoiForDisplay();
int MotionControl_IsAutoFocusRoiShown();
// A main-window mouse hook: takes the clicks and moves that draw the
// region after "Set".
int MotionControl_AutoFocusRoiMouseHandler(plat::Window* window, unsigned message, plat::WParam wParam,
                                           plat::LParam lParam);
// Writes the linear unit into the unit labels while the dialog is open.
void MotionControl_ShowSettingsUnitLabels();

}  // namespace app
