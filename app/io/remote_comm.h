// Remote program communication, as the rest of the program calls it. Until it is
// built no remote channel is open; each body in remote_comm.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void RemoteComm_ToggleLogWindow();
int RemoteComm_Startup(plat::Instance, plat::Window*);
void RemoteComm_RegisterLogWindowClass();
void RemoteComm_Shutdown();

// A running program's replies: its status, its end, why it ended (1 error,
// 2 stopped by the user) and an error text.
void RemoteComm_SendProgramStatus();
void RemoteComm_ReportProgramEnd();
void RemoteComm_SetProgramEndCode(int code);
void RemoteComm_SendError(const char* text);

}  // namespace app
