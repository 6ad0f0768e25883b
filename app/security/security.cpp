// No password file is read yet: no class is protected.
#include "security/security.h"

namespace app {

void SecurityManager_Load() {}
int SecurityManager_CheckPassword(plat::Window*, int) { return 1; }
void SecurityManager_ShowSetupDialog() {}

}  // namespace app
