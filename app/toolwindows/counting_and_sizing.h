// The counting and sizing window, as the rest of the program calls it. Until it is
// built the window is closed; each body in counting_and_sizing.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int CountingAndSizing_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void CountingAndSizing_Toggle();
int CountingAndSizing_IsActive();
void CountingAndSizing_Initialize();
void CountingAndSizing_Shutdown();

}  // namespace app
