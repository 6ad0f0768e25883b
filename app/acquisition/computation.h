// The library's multi-processor set-up for the camera image, and the
// processor counts it found.
#pragma once

#include "platform/window.h"

namespace app {

void Computation_SetupMultiProcessorSupport();
void Computation_ShowSettingsDialog();  // dialogs.cpp
int Computation_GetPhysicalProcessorCount();
int Computation_GetVirtualProcessorCount();

}  // namespace app
