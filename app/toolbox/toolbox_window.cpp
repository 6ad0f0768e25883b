// Placeholder bodies: the Program Toolbox window, until it is built.
#include "toolbox/toolbox_window.h"

namespace app {

int ProgTbx_IsWindowOpen() { return 0; }  // placeholder: not open
void ProgTbx_ToggleWindow() {}  // placeholder: does nothing
void ProgTbx_CloseWindow() {}  // placeholder: does nothing
plat::Window* ProgTbx_Window() { return nullptr; }  // placeholder: not open
void ProgTbx_RefreshListing() {}  // placeholder: does nothing
void ProgTbx_UpdateButtons(int) {}  // placeholder: does nothing
void ProgTbx_EnableEditMenus(int) {}  // placeholder: does nothing
void ProgTbx_SetPauseButtonCaption(const char*) {}  // placeholder: does nothing
int ProgTbx_QuickButtonCount() { return 10; }  // placeholder: the window's ten quick buttons

}  // namespace app
