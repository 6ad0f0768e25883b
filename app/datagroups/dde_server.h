// The program's DDE server, as the rest of the program calls it. Until it is
// built the server is not started; each body in dde_server.cpp says what it does meanwhile.
// The measurement item text is kept already, under a lock, for the server's
// measurement window that answers from its own thread.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

void DdeServer_Start();
void DdeServer_Stop();
void DDEServer_SetMeasurementItemText(const std::u16string& text);
std::u16string DDEServer_GetMeasurementItemText();

}  // namespace app
