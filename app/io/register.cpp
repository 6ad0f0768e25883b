// The folder's registration at start-up (register.h).
#include "io/register.h"

#include "io/illumination.h"
#include "io/remote_comm.h"
#include "io/timer_tool.h"

namespace app {

void Io_Register() {
  Io_RegisterCommands();
  IOMonitoring_RegisterSwitchQuery();
  IOMonitoring_RegisterSheetUnitsListener();
  CCI_RegisterCarryoverWindow();
  TimerTool_RegisterCarryoverWindow();
  RemoteComm_RegisterCarryoverWindow();
}

}  // namespace app
