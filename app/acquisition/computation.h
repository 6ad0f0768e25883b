// The processor settings and the library's multi-processor set-up, as the rest
// of the program calls it. Until it is built the library keeps one thread; each
// body in computation.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void Computation_ShowSettingsDialog();
void Computation_SetupMultiProcessorSupport();

}  // namespace app
