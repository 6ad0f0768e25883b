// Placeholder bodies: RS-232 measuring instruments, until it is built.
#include "io/com_port_measurement.h"

namespace app {

int COMPortMeasurement_Initialize() { return 1; }  // placeholder: succeeds, nothing to do
void COMPortMeasurement_Shutdown() {}  // placeholder: does nothing

}  // namespace app
