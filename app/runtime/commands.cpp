// The menu commands of the Program Toolbox: guards and actions.
#include "common/commands.h"
#include "runtime/ids.h"
#include "runtime/register.h"
#include "runtime/toolbox.h"

namespace app {

void Runtime_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdProgramToolbox, kCmdProgramToolbox, {OperatorPermits}, [](plat::Window*, unsigned) { ProgTbx_ToggleWindow(); }},
      {kCmdCloseProgramToolbox, kCmdCloseProgramToolbox, {}, [](plat::Window*, unsigned) { ProgTbx_CloseWindow(); }},
  });
}

}  // namespace app
