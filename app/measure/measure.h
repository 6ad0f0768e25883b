// Measurement mode, as the rest of the program calls it. Until it is
// built no measurement is in progress; each body in measure.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int Measure_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Measure_StartCommand();
void Measure_Abort();
void Measure_ShowSettingsSheet(plat::Instance, plat::Window*);
void Measure_InitDefaultSettings();

}  // namespace app
