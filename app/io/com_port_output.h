// COM-port data output, as the rest of the program calls it. Until it is
// built no output port is configured; each body in com_port_output.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int COMPortOutput_Initialize();
void COMPortOutput_Shutdown();

}  // namespace app
