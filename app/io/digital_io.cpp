// Placeholder bodies: digital I/O boards, until it is built.
#include "io/digital_io.h"

#include "common/menu_state.h"
#include "io/ids.h"

namespace app {

void DigitalIO_ShowTestInputsDialog() {}  // placeholder: does nothing
void DigitalIO_ShowSetOutputsDialog() {}  // placeholder: does nothing
int DigitalIO_ReadConfig() { return 1; }  // placeholder: succeeds, nothing to do
void DigitalIO_ResetPulseChannels() {}  // placeholder: does nothing
void DigitalIO_InitializeDevice() {}  // placeholder: does nothing
void DigitalIO_InitializeInputsMenu() {  // placeholder: greys its command, no digital I/O board is configured
  App_EnableMenuCommand(kCmdTestInputs, false);
}
void DigitalIO_InitializeOutputsMenu() {  // placeholder: greys its command, no digital I/O board is configured
  App_EnableMenuCommand(kCmdSetOutputs, false);
}
void DigitalIO_ShutdownDevice() {}  // placeholder: does nothing

}  // namespace app
