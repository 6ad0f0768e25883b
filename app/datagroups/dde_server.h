// The program's DDE server, as the rest of the program calls it. Until it is
// built the server is not started; each body in dde_server.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DdeServer_Start();
void DdeServer_Stop();

}  // namespace app
