// Analog input, as the rest of the program calls it. Until it is built no
// analog input board is configured; each body in analog_input.cpp says what it
// does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void AnalogInput_ShowReadDialog();
int AnalogInput_ReadConfig();
void AnalogInput_Initialize();
void AnalogInput_InitializeMenu();

}  // namespace app
