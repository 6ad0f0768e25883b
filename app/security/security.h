// The security manager as the rest of the program sees it. Until it is
// built no password is set, so every protection class is open.
#pragma once

#include "platform/window.h"

namespace app {

void SecurityManager_Load();
// 1 when the user may go on for protection class `protectionClass` (0-6).
int SecurityManager_CheckPassword(plat::Window* owner, int protectionClass);
void SecurityManager_ShowSetupDialog();

}  // namespace app
