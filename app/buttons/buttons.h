// Calls the program makes into the button column, with the behaviour that holds
// while that subsystem is not part of the program: there are no buttons.
#pragma once

#include "platform/window.h"

namespace app {

void App_ComputeButtonMetrics();
void App_CreateButtonColumn(plat::Window*);
void App_RebuildButtonColumn(plat::Window*);
void App_DestroyAllButtons();

}  // namespace app
