// Placeholder bodies: the measurement toolbox, until it is built.
#include "toolwindows/measurement_toolbox.h"

namespace app {

void MeasurementToolbox_ToggleWindow() {}  // placeholder: does nothing
void MeasurementToolbox_Load() {}  // placeholder: does nothing
void MeasurementToolbox_Save() {}  // placeholder: does nothing
void MeasurementToolbox_SetActiveButton(unsigned) {}  // placeholder: does nothing
std::u16string MeasurementToolbox_ComposeActiveLabel() { return {}; }  // placeholder: no button is active
plat::Window* MeasurementToolbox_GetWindow() { return nullptr; }  // placeholder: the toolbox is closed
int MeasurementToolbox_ReadFile(plat::Window*, const std::u16string&) { return 0; }  // placeholder: reads nothing
void MeasurementToolbox_SelectButtonTool(unsigned) {}  // placeholder: every button is empty
void MeasurementToolbox_SaveDefaultFile(plat::Window*) {}  // placeholder: writes nothing

}  // namespace app
