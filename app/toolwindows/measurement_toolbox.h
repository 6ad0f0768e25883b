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
// The toolbox window, null while it is closed.
plat::Window* MeasurementToolbox_GetWindow();
// Reads an ".mtb" file into the 20 buttons: 1, or 0 after the reader has
// said why (to `owner`).
int MeasurementToolbox_ReadFile(plat::Window* owner, const std::u16string& path);
// Makes button k (command 10350 + k - 1) the current measurement tool; an
// empty button changes nothing.
void MeasurementToolbox_SelectButtonTool(unsigned command);
// Writes the buttons to the toolbox's own file, read at the next start.
void MeasurementToolbox_SaveDefaultFile(plat::Window* owner);

}  // namespace app
