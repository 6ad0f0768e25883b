// The menu commands of the security manager: guards and actions.
#include "common/commands.h"
#include "security/ids.h"
#include "security/security.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdSecurityManager, kCmdSecurityManager, {},
     [](plat::Window* main, unsigned) { SecurityManager_ShowSetupDialog(main); }},
});

}  // namespace
}  // namespace app
