// The menu commands of hardware I/O, illumination, the timer and remote
// communication: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "io/analog_input.h"
#include "io/digital_io.h"
#include "io/ids.h"
#include "io/illumination.h"
#include "io/io_monitoring.h"
#include "io/register.h"
#include "io/remote_comm.h"
#include "io/timer_tool.h"

namespace app {

// Registers the I/O menu commands as table rows, each joining a command id to its guards and an
// action. Illumination needs the program stopped or paused, a configured illumination and operator
// permission; the remote log needs a stopped or paused program and no autofocusing; monitoring
// setup carries a password guard. The other rows list no guard. The configuration test and the
// actions are lambdas, so registering runs none of them and the test sees the state at the time it
// is called.
void Io_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdIllumination, kCmdIllumination,
       {ProgramStoppedOrPaused.Saying("You must first stop the program to access\nthe Computer-Controlled Illumination window."),
        Only([] { return IlluminationConfigured() != 0; }), OperatorPermits},
       [](plat::Window* main, unsigned) { CCI_ToggleWindow(App_Instance(), main); }},
      {kCmdTimer, kCmdTimer, {}, [](plat::Window*, unsigned) { TimerTool_ToggleWindow(); }},
      {kCmdRemoteCommLog, kCmdRemoteCommLog, {ProgramStoppedOrPaused.Saying(kStopTheProgramFirst), NotAutoFocusing},
       [](plat::Window*, unsigned) { RemoteComm_ToggleLogWindow(); }},
      {kCmdTestInputs, kCmdTestInputs, {}, [](plat::Window*, unsigned) { DigitalIO_ShowTestInputsDialog(); }},
      {kCmdSetOutputs, kCmdSetOutputs, {}, [](plat::Window*, unsigned) { DigitalIO_ShowSetOutputsDialog(); }},
      {kCmdIoMonitoringSetup, kCmdIoMonitoringSetup, {Password(0)}, [](plat::Window*, unsigned) { IOMonitoring_ShowSetupSheet(); }},
      {kCmdReadAnalogInputs, kCmdReadAnalogInputs, {}, [](plat::Window*, unsigned) { AnalogInput_ShowReadDialog(); }},
      {kCmdIoQuickSwitch, kCmdIoQuickSwitch, {}, [](plat::Window*, unsigned) { IOMonitoring_ToggleQuickSwitch(); }},
  });
}

}  // namespace app
