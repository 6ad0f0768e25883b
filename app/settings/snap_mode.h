// Snap mode, as the rest of the program calls it. Until it is
// built snap mode keeps its defaults; each body in snap_mode.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void SnapMode_ShowDialog();

}  // namespace app
