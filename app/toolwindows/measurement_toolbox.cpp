// Placeholder bodies: the measurement toolbox, until it is built.
#include "toolwindows/measurement_toolbox.h"

namespace app {

void MeasurementToolbox_ToggleWindow() {}  // placeholder: does nothing
void MeasurementToolbox_Load() {}  // placeholder: does nothing
void MeasurementToolbox_Save() {}  // placeholder: does nothing
void MeasurementToolbox_SetActiveButton(unsigned) {}  // placeholder: does nothing
std::u16string MeasurementToolbox_ComposeActiveLabel() { return {}; }  // placeholder: no button is active

}  // namespace app
