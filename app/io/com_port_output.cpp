// Placeholder bodies: COM-port data output, until it is built.
#include "io/com_port_output.h"

namespace app {

int COMPortOutput_Initialize() { return 1; }  // placeholder: succeeds, nothing to do
void COMPortOutput_Shutdown() {}  // placeholder: does nothing

}  // namespace app
