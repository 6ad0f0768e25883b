// Placeholder bodies: the focus meter, until it is built.
#include "correction/focus_meter.h"

namespace app {

int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void FocusMeter_Toggle() {}  // placeholder: does nothing
int FocusMeter_IsOpen() { return 0; }  // placeholder: not open
void FocusMeter_InitRoi() {}  // placeholder: does nothing
void FocusMeter_CloseIfOpen() {}  // placeholder: does nothing

}  // namespace app
