// Placeholder bodies: the security manager, until it is built.
#include "security/security.h"

namespace app {

void SecurityManager_Load() {}  // placeholder: does nothing, no password file is read
int SecurityManager_CheckPassword(plat::Window*, int) { return 1; }  // placeholder: every class passes, no password is set
void SecurityManager_ShowSetupDialog() {}  // placeholder: does nothing

}  // namespace app
