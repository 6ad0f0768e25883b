// The measurement toolbox, as the rest of the program calls it. Until it is
// built the toolbox is closed; each body in measurement_toolbox.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void MeasurementToolbox_ToggleWindow();
void MeasurementToolbox_Load();
void MeasurementToolbox_Save();

}  // namespace app
