// Placeholder bodies: analog input, until it is built.
#include "io/analog_input.h"

namespace app {

void AnalogInput_ShowReadDialog() {}  // placeholder: does nothing
int AnalogInput_ReadConfig() { return 1; }  // placeholder: succeeds, nothing to do
void AnalogInput_Initialize() {}  // placeholder: does nothing
void AnalogInput_InitializeMenu() {}  // placeholder: does nothing

}  // namespace app
