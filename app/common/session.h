// The facts that guards and shared services read, kept below every
// subsystem so that none of them has to include the subsystem that owns the
// fact: the main window, live video, the program's run state, operator mode
// and the current image.
//
// Threads: every flag is an atomic written by its owner (acquisition for live
// video, the Program Toolbox for the run state, operator mode for its flag)
// and read from any thread. The main window is set once in its create
// message, marked gone by the message-box service as it is destroyed, and
// cleared when the message loop ends.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

plat::Window* App_MainWindow();  // null before the create message and after the loop
plat::Instance App_Instance();
// Setting a main window (not null) also clears the gone flag below.
void Session_SetMainWindow(plat::Window* window, plat::Instance instance);
// Set as the main window is destroyed: shut-down has begun and nothing more
// is shown to the user. Cleared only by the next main window.
bool Session_IsMainWindowGone();
void Session_SetMainWindowGone();

bool Session_IsLiveVideoOn();
void Session_SetLiveVideoOn(bool on);

inline constexpr int kRunStopped = 0;
inline constexpr int kRunRunning = 1;
inline constexpr int kRunPaused = 2;
int Session_RunState();
void Session_SetRunState(int state);

bool Session_IsOperatorModeOn();
void Session_SetOperatorModeOn(bool on);

// The program's one current image. The session owns it: replacing it
// destroys the previous one, taking it hands it (and the duty to destroy
// it) to the caller. Replaced on the GUI thread, or by the run thread while
// a program runs (the GUI thread's commands that replace it are refused
// then), so a reader on either of those threads never sees it freed.
ImageBuffer* App_CurrentImage();
void App_ReplaceCurrentImage(ImageBuffer* image);
ImageBuffer* App_TakeCurrentImage();

}  // namespace app
