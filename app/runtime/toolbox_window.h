// The Program Toolbox window: the listing as a column of quick buttons with
// a scroll bar and the current-step marker, the editing and run buttons,
// the iteration field, its menus. It lives on the GUI thread; the run
// thread calls the refreshes directly (the platform carries them across)
// and ends a run with the posted 1025.
#pragma once

#include <string>

#include "common/desktop_font.h"
#include "platform/window.h"

namespace app {

int ProgTbx_IsWindowOpen();
void ProgTbx_ToggleWindow();
void ProgTbx_CreateWindow(plat::Window* owner);
void ProgTbx_CloseWindow();
plat::Window* ProgTbx_Window();  // null while closed
void ProgTbx_RefreshListing();
void ProgTbx_UpdateButtons(int runState);
void ProgTbx_EnableEditMenus(int enable);
void ProgTbx_SetPauseButtonCaption(const char* caption);
void ProgTbx_UpdateWindowTitle();

// Quick buttons: N is 5, 10, 20 or 30 (index 0-3); it survives closing.
int ProgTbx_QuickButtonCount();
int ProgTbx_QuickButtonIndex();
void ProgTbx_SetQuickButtonCount(int index);
// The window height for the count of `index` (0 for another index).
int ProgTbx_GetWindowHeight(int index);

// The text of the quick button showing 1-based step `step` ("" past the end).
std::string ProgTbx_StepButtonText(int step);
// "- - - " when stopped, else the running iteration's number.
std::string ProgTbx_IterationText(int runState, int iterationsDone);

// Which controls a run state enables; false for an unknown state.
struct ToolboxButtonStates {
  bool editing = false;  // quick buttons, Insert, Delete, Copy
  bool step = false;     // Step and Run to
  bool run = false;
  bool pause = false;
  bool stop = false;
};
bool ProgTbx_ButtonStatesFor(int runState, bool singleStep, bool runToPending, ToolboxButtonStates* states);

// The average character width and the character height of the screen
// font, measured once, when the window is first created (or when asked
// before that); the True Position page places its controls in these units.
DesktopFontMetrics ProgTbx_CharacterMetrics();

// The window's command table (also reached by tests through the window).
void ProgTbx_WindowCommand(plat::Window* window, unsigned id);

}  // namespace app
