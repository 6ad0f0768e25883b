// Setup files (".SET", the start-up and carry-over setups), as the rest of the
// program calls it. Until it is built no setup file is read or written; each
// body in setupfiles.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void SetupFile_Open();
void SetupFile_SaveAs();
void SetupFile_LoadStartup();
void SetupFile_LoadCarryoverStartup();
void SetupFile_SaveCarryoverStartup();

}  // namespace app
