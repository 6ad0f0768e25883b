// The Motion Control window: the operator's hand control of the stage. The
// window itself (its class, the two layouts and their controls, read-outs,
// enabling, the drawing of the press-and-hold buttons, its life cycle) is in
// control_window.cpp; what its buttons and menus do (the guards, every
// command, press-and-hold jogging, the "Set current position" and
// zero-on-centre dialogs) is in control_commands.cpp, and the hooks through
// which it reaches the subsystems above motion control in
// control_window_hooks.cpp.
//
// Threads: the window and its state belong to the GUI thread. The move
// workers and the controllers call the read-out functions from their own
// threads; those post to the window rather than touching its controls.
#pragma once

#include "platform/controls.h"
#include "platform/window.h"

namespace app {

// ---- the window (control_window.cpp) ---------------------------------------

// The four display settings the complete setup keeps: the layout (0
// "&Standard", 1 "&Expanded"), the "Lock" column, the mode (1 "Continuous
// Motion Mode", 0 "Point-To-Point Displacement Mode") and
// `JogSpeedSelection` (0 Slow, 1 Medium, 2 Fast).
struct MotionControlDisplaySettings {
  int expanded = 0;
  int lockColumn = 0;
  int continuous = 0;
  int jogSpeed = 0;
};
MotionControlDisplaySettings MotionControl_GetDisplaySettings();
// Takes effect the next time the window lays itself out.
void MotionControl_SetDisplaySettings(const MotionControlDisplaySettings& settings);

int MotionControl_GetJogSpeedSelection();
void MotionControl_SetJogSpeedSelection(int speed);

plat::Window* MotionControl_GetWindow();
int MotionControl_IsWindowOpen();
plat::Window* MotionControl_GetCreatedWindow();
int MotionControl_IsWindowCreated();

// The active jog velocity of an axis by `JogSpeedSelection` (a selection
// outside 0-2 gives the slow one).
float MotionControl_GetJogVelocity(int axis);
// Marks exactly one of "Slow", "Medium", "Fast" (0, 1, 2).
void MotionControl_ShowJogSpeed(plat::Window* window, int speed);

// The window's read-outs: the position fields from the live positions
// ("- - -" in the pixel unit) and the "Go To..." fields from the targets.
void MotionControl_ShowPositions();
// The "Go To..." fields, as the window keeps them between openings
// (current units; rotary axes in the angle unit): read into `targets`
// (float[20]) and shown from them.
void MotionControl_ReadGoToTargets(float* targets);
void MotionControl_ShowGoToTargets(const float* targets);
// Before a Go or Go All sends anything: the "Go To..." field of `axis` (-1:
// of every configured axis) must hold a finite number within the axis'
// travel; the first that does not is named to the user and 0 returned.
// GUI thread.
int MotionControl_CheckGoToFields(plat::Window* owner, int axis);

// Start-up, shut-down and the main menu's enabling.
void MotionControl_InitWindowModule();
void MotionControl_ShutdownWindow();
void MotionControl_UpdateMainMenu(plat::Window* mainWindow);
// The units switch: axes without an encoder keep their place in the new
// unit.
void MotionControl_RescaleUnencodedPositions(float linearRatio, float angleRatio);
// Called by the run thread when a program starts and ends.
void MotionControl_OnProgramStart();
void MotionControl_OnProgramEnd();

// What the commands use of the window. All on the GUI thread.
struct MotionControlWindowValues {
  float goToTargets[20] = {};
  float setValues[20] = {};
};
MotionControlWindowValues& MotionControl_WindowValues();
// Closes the window (the "Close" button reads the targets first).
void MotionControl_CloseWindowNow();
// Resizes the window at its place for the current display settings and
// builds its controls again.
void MotionControl_RelayoutWindow();
// Enabling by mode and by program run.
void MotionControl_EnableModeControls();
void MotionControl_EnableWindowForRun(int running);
// Re-checks every lock box from the axis lock flags.
void MotionControl_ShowLockBoxes();
// Draws one "+"/"-" button (colour by mode, axis and `JoystickZAxis`).
void MotionControl_DrawJogButton(const plat::DrawItemStruct& item);
// The check marks of the display items in the window's two menus.
void MotionControl_ShowDisplayChecks();

// ---- the commands (control_commands.cpp) -----------------------------------

// The window procedure sends these on: a command of a button or menu item,
// and a draw request of a "+"/"-" button (press starts, release stops the
// jog, then the button is drawn).
void MotionControl_OnWindowCommand(plat::Window* window, unsigned id);
void MotionControl_OnJogButtonDraw(plat::Window* window, const plat::DrawItemStruct& item);
// Stops every jog the window started and clears the button-jog flag (the
// window closes, a program starts).
void MotionControl_EndButtonJogs();
int MotionControl_IsButtonJogActive();
// Ends the zero-on-centre procedure if it runs (the window closes).
void MotionControl_EndZeroOnCenterPoint();
// The menus' templates: "MotionControlMenu" and
// "MotionControlFloatingPopupMenu".
void MotionControl_RegisterWindowMenus();

void MotionControl_SetSelectedAxisPositions(plat::Window* owner, const float* values, const int* selected,
                                            int trackOverlay);
void MotionControl_OutputPositions(plat::Window* owner);
void MotionControl_ShowSetDialog(plat::Window* owner);
void MotionControl_StartZeroOnCenterPoint(plat::Window* owner);

// What the window asks of the folders above it: motion/control_window_hooks.h.

}  // namespace app
