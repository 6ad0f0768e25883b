// RS-232 measuring instruments, as the rest of the program calls it. Until it
// is built no instrument is configured; each body in com_port_measurement.cpp
// says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int COMPortMeasurement_Initialize();
void COMPortMeasurement_Shutdown();

}  // namespace app
