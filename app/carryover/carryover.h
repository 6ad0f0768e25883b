// Calls the program makes into session carry-over, with the behaviour that holds
// while that subsystem is not part of the program: carry-over is off and nothing was recorded.
#pragma once

#include "platform/window.h"

namespace app {

int Carryover_CheckInterruptedSave();
void Carryover_Save(plat::Window*, int);
void Carryover_RestoreWindows();

}  // namespace app
