// Dialog and menu templates of the image correction (distortion, dead pixels,
// focus meter). The program registers them at start-up, before any window
// opens, rather than when its library loads: a library that a test links but
// calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void Correction_RegisterTemplates();

// Each file's own.
void Correction_RegisterDialogTemplates();  // dialogs.cpp
void Correction_RegisterFocusMeterTemplates();  // focus_meter.cpp

}  // namespace app
