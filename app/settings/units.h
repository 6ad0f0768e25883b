// Units and number formatting, as the rest of the program calls it. Until it is
// built the units keep their defaults; each body in units.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void Units_ShowSettingsDialog();
void Units_InitAngleConstants();

}  // namespace app
