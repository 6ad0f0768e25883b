// The button column, as the rest of the program calls it. Until it is
// built there are no buttons; each body in buttons.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void App_ComputeButtonMetrics();
void App_CreateButtonColumn(plat::Window*);
void App_RebuildButtonColumn(plat::Window*);
void App_DestroyAllButtons();

}  // namespace app
