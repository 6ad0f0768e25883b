// Placeholder bodies: the program's DDE server, until it is built.
#include "datagroups/dde_server.h"

namespace app {

void DdeServer_Start() {}  // placeholder: does nothing
void DdeServer_Stop() {}  // placeholder: does nothing

}  // namespace app
