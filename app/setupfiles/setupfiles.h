// Calls the program makes into setup files, with the behaviour that holds
// while that subsystem is not part of the program: no setup file is read or written.
#pragma once

#include "platform/window.h"

namespace app {

void SetupFile_Open();
void SetupFile_SaveAs();
void SetupFile_LoadStartup();
void SetupFile_LoadCarryoverStartup();
void SetupFile_SaveCarryoverStartup();

}  // namespace app
