// Digital I/O boards, as the rest of the program calls it. Until it is built no
// digital I/O board is configured; each body in digital_io.cpp says what it
// does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DigitalIO_ShowTestInputsDialog();
void DigitalIO_ShowSetOutputsDialog();
int DigitalIO_ReadConfig();
void DigitalIO_ResetPulseChannels();
void DigitalIO_InitializeDevice();
void DigitalIO_InitializeInputsMenu();
void DigitalIO_InitializeOutputsMenu();
void DigitalIO_ShutdownDevice();

}  // namespace app
