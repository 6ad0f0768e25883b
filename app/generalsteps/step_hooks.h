// The general and device steps of the Program Toolbox as the main window meets them:
// the mouse hooks of their settings dialogs, which edit regions on the main
// image, and the requests a running step sends to the GUI thread. Until
// they are built no settings dialog is open; each body in step_hooks.cpp
// says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned, plat::WParam, plat::LParam);
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance instance, plat::Window* mainWindow);
void ProgTbxStep_CreateManualAssistWindow();

}  // namespace app
