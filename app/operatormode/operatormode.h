// Operator mode as the rest of the program calls it. Until it is built it
// is never configured: the session's flag stays off unless a test sets it,
// and with it on no command has its permission. Each body in
// operatormode.cpp says what it does meanwhile.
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

}  // namespace app
