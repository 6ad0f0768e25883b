// Computer-controlled illumination, as the rest of the program calls it. Until it is
// built no illumination is configured; each body in illumination.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int IlluminationConfigured();
void CCI_ToggleWindow(plat::Instance, plat::Window*);
int CCI_Initialize(plat::Window*, plat::Instance);
void CCI_Shutdown(plat::Window*, plat::Instance);
void CCI_InitializeMenu();

// The 12 current intensities (0 to 1), kept with each data-group value.
void CCI_GetIntensities(float intensities[12]);
}  // namespace app
