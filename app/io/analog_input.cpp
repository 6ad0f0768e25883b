// Placeholder bodies: analog input, until it is built.
#include "io/analog_input.h"

#include "common/menu_state.h"
#include "io/ids.h"

namespace app {

void AnalogInput_ShowReadDialog() {}  // placeholder: does nothing
int AnalogInput_ReadConfig() { return 1; }  // placeholder: succeeds, nothing to do
void AnalogInput_Initialize() {}  // placeholder: does nothing
void AnalogInput_InitializeMenu() {  // placeholder: greys its command, no analog input board is configured
  App_EnableMenuCommand(kCmdReadAnalogInputs, false);
}

}  // namespace app
