// Dialog and menu templates of the measurement mode. The program registers them
// at start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void Measure_RegisterTemplates();

// Each file's own.
void Measure_RegisterAdditionalSetupTemplates();  // additional_setup.cpp
void Measure_RegisterAreaToolTemplates();  // area_tool.cpp
void Measure_RegisterConfirmTemplates();  // confirm_dialog.cpp
void Measure_RegisterDialogTemplates();  // dialogs.cpp

}  // namespace app
