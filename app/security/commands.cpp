// The menu commands of the security manager: guards and actions.
#include "common/commands.h"
#include "security/ids.h"
#include "security/register.h"
#include "security/security.h"

namespace app {

void Security_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdSecurityManager, kCmdSecurityManager, {},
       [](plat::Window* main, unsigned) { SecurityManager_ShowSetupDialog(main); }},
  });
}

}  // namespace app
