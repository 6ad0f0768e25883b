// Placeholder bodies: remote program communication, until it is built.
#include "io/remote_comm.h"

namespace app {

void RemoteComm_ToggleLogWindow() {}  // placeholder: does nothing
int RemoteComm_Startup(plat::Instance, plat::Window*) { return 1; }  // placeholder: succeeds, nothing to do
void RemoteComm_RegisterLogWindowClass() {}  // placeholder: does nothing
void RemoteComm_Shutdown() {}  // placeholder: does nothing
void RemoteComm_SendProgramStatus() {}  // placeholder: does nothing
void RemoteComm_ReportProgramEnd() {}  // placeholder: does nothing
void RemoteComm_SetProgramEndCode(int) {}  // placeholder: does nothing
void RemoteComm_SendError(const char*) {}  // placeholder: does nothing

}  // namespace app
