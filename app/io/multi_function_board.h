// The multi-function board, as the rest of the program calls it. Until it is
// built no board is configured; each body in multi_function_board.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int MultiFunctionBoard_Initialize();

}  // namespace app
