// Start-up and shut-down of every module, in one fixed order, and the
// handling of a desktop session that ends while the program runs.
#pragma once

#include "platform/window.h"

namespace app {

// Run inside the main window's create message: 1 when every gate passed,
// else 0 (the caller destroys the window).
int App_Initialize(plat::Window* mainWindow);
// Run from the close message: 1 when the program may end, 0 when the user
// cancelled at one of the unsaved-data questions.
int App_Shutdown(plat::Window* mainWindow);
// The session-end query is always refused: pauses a running program,
// stops auto-focus and motion.
void App_RefuseEndSession(plat::Window* mainWindow);
// The session ends anyway: stop program, motion and live video, log, write
// the marker "qnZoZuza.sde". Returns 1.
int App_OnEndSession(plat::Window* mainWindow);
// Before this session's end is taken over: notes the marker of a session
// that ended while the program ran, so that a marker this session writes
// (it may end at once) is not reported as the previous one.
void App_TakeShutdownMarker();
// After the window is shown: reports (once) and deletes the marker noted
// (noting it first when it was not); a marker this session has written
// meanwhile stays.
void App_CheckShutdownEvent();
void App_InitializeMenuStates(plat::Window* mainWindow);
// Reads "QuarnelZoZuza.bmp" from the root folder into the current image
// (a failure is reported with its status) and lays out the image view.
void App_LoadStartupImage(plat::Window* mainWindow);
// Copies the bitmap "IntroBMP" of the program folder onto the screen,
// centred; nothing when it is missing.
void App_ShowIntroBitmap(plat::Instance instance, plat::Window* mainWindow);
// Display modes 1-4 reduce the view 2-5 times: the current image is
// enlarged by that factor; in every mode it gets the drawing defaults.
void App_ApplyImageDisplaySettingsToImage(plat::Window* mainWindow);
// The carry-over flag: set at start-up, changed by General Preferences.
int App_IsCarryoverOn();
void App_SetCarryover(int on);

}  // namespace app
