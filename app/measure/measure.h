// Calls the program makes into measurement mode, with the behaviour that holds
// while that subsystem is not part of the program: no measurement is in progress.
#pragma once

#include "platform/window.h"

namespace app {

int Measure_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Measure_StartCommand();
void Measure_Abort();
void Measure_ShowSettingsSheet(plat::Instance, plat::Window*);
void Measure_InitDefaultSettings();

}  // namespace app
