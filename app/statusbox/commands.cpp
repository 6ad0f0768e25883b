// The menu commands of the status box: guards and actions.
#include "common/commands.h"
#include "statusbox/ids.h"
#include "statusbox/register.h"
#include "statusbox/statusbox.h"

namespace app {

void StatusBox_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdStatusBox, kCmdStatusBox, {OperatorPermits}, [](plat::Window*, unsigned) { StatusBox_TogglePopOut(); }},
  });
}

}  // namespace app
