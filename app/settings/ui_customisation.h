// User-interface customisation, as the rest of the program calls it. Until it
// is built the interface keeps its defaults; each body in ui_customisation.cpp
// says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void UiCustomisation_ShowDialog();

}  // namespace app
