// The Program Toolbox window as the runtime reaches it: whether it is open,
// its listing, buttons and menus. Until the window is built it is never
// open and its refreshes act as for a closed window; each body in
// toolbox_window.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int ProgTbx_IsWindowOpen();
void ProgTbx_ToggleWindow();
void ProgTbx_CloseWindow();
plat::Window* ProgTbx_Window();  // null while closed
void ProgTbx_RefreshListing();
void ProgTbx_UpdateButtons(int runState);
void ProgTbx_EnableEditMenus(int enable);
void ProgTbx_SetPauseButtonCaption(const char* caption);
int ProgTbx_QuickButtonCount();

}  // namespace app
