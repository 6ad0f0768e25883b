// Operator mode as the rest of the program sees it. Until it is built it
// is never configured, so it is off unless a test switches it on; with it
// on, no command has its permission.
#pragma once

#include "platform/window.h"

namespace app {

int OperatorMode_IsEnabled();
// The command's own permission flag in the operator-mode settings.
int OperatorMode_IsCommandPermitted(unsigned commandId);
// The configured operator-mode flag (a setup file may set it).
int OperatorMode_IsConfigured();
void OperatorMode_ClearConfigured();
void ApplyOperatorMode(plat::Window* mainWindow, int apply);
void OperatorMode_Initialize();
void OperatorMode_ShowSetupDialog();
// Test seam: the state a loaded operator-mode setting would give.
void OperatorMode_SetEnabledForTest(int on);

}  // namespace app
