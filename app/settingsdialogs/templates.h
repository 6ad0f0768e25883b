// Dialog and menu templates of the settings. The program registers them at
// start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them (App_RegisterResources calls it at start-up).
void Settings_RegisterTemplates();

}  // namespace app
