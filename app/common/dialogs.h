// The About and Contact info dialogs.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

std::intptr_t App_ShowAboutDialog(plat::Instance instance, plat::Window* owner);
std::intptr_t App_ShowContactInfoDialog(plat::Window* owner);

// Registers their templates (App_RegisterResources calls it at start-up).
void App_RegisterCommonTemplates();

}  // namespace app
