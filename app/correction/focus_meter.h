// The focus meter, as the rest of the program calls it. Until it is
// built the focus meter is closed; each body in focus_meter.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void FocusMeter_Toggle();
int FocusMeter_IsOpen();
void FocusMeter_InitRoi();
void FocusMeter_CloseIfOpen();

}  // namespace app
