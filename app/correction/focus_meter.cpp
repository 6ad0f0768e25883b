// Placeholder bodies: the focus meter, until it is built.
#include "correction/focus_meter.h"

#include "display/display.h"

namespace app {

int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void FocusMeter_Toggle() {}  // placeholder: does nothing
int FocusMeter_IsOpen() { return 0; }  // placeholder: not open
void FocusMeter_InitRoi() {}  // placeholder: does nothing
void FocusMeter_CloseIfOpen() {}  // placeholder: does nothing
void FocusMeter_Update() {}  // placeholder: does nothing
void FocusMeter_DrawRoi(ImageBuffer*) {}  // placeholder: draws nothing

namespace {

[[maybe_unused]] const bool kHubHooks = [] {
  Display_SetFocusMeterHooks(&FocusMeter_Update, &FocusMeter_DrawRoi);
  return true;
}();

}  // namespace

}  // namespace app
