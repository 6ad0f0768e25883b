// The frame's own dialogs.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Start-up gate on the screen: 1 to go on, 0 to stop start-up.
int App_CheckDisplayAdapter(plat::Window* mainWindow);
// The same for a given screen (width, height in pixels, bits per pixel).
int App_CheckDisplayAdapterFor(plat::Window* mainWindow, int width, int height, int depth);

// "Windows restarted/shutdown at <stamp> while ... was still running."
void App_ShowShutdownEventDialog(plat::Window* owner, const std::string& stamp);

// Registers their templates (App_RegisterResources calls it at start-up).
void App_RegisterFrameTemplates();

}  // namespace app
