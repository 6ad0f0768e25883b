// Session carry-over, as the rest of the program calls it. Until it is built
// carry-over is off and nothing was recorded; each body in carryover.cpp says
// what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int Carryover_CheckInterruptedSave();
void Carryover_Save(plat::Window*, int);
void Carryover_RestoreWindows();

}  // namespace app
