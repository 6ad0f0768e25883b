// The About and Contact info dialogs.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

std::intptr_t App_ShowAboutDialog(plat::Instance instance, plat::Window* owner);
std::intptr_t App_ShowContactInfoDialog(plat::Window* owner);

}  // namespace app
