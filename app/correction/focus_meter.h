// The focus meter, as the rest of the program calls it. Until it is
// built the focus meter is closed; each body in focus_meter.cpp says what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void FocusMeter_Toggle();
int FocusMeter_IsOpen();
void FocusMeter_InitRoi();
void FocusMeter_CloseIfOpen();
// Called by the display hub on every refresh and at every blit.
void FocusMeter_Update();
void FocusMeter_DrawRoi(ImageBuffer* image);

}  // namespace app
