// The measurement toolbox, as the rest of the program calls it. Until it is
// built the toolbox is closed; each body in measurement_toolbox.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

void MeasurementToolbox_ToggleWindow();
void MeasurementToolbox_Load();
void MeasurementToolbox_Save();
// 10349 selects no button, 10350 + k button k + 1.
void MeasurementToolbox_SetActiveButton(unsigned command);
// The data-group label of the active button; empty when none is active.
std::u16string MeasurementToolbox_ComposeActiveLabel();

}  // namespace app
