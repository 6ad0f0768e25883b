// The menu commands of operator mode: guards and actions.
#include "common/commands.h"
#include "operatormode/ids.h"
#include "operatormode/operatormode.h"
#include "operatormode/register.h"

namespace app {

void OperatorMode_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdOperatorModeSetup, kCmdOperatorModeSetup, {Password(0)},
       [](plat::Window* main, unsigned) { OperatorMode_ShowSetupDialog(main); }},
  });
}

}  // namespace app
