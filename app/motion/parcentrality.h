// Parcentrality correction of the multi-magnification lens, as the rest of the
// program calls it. Until it is built no correction is configured; each body in
// parcentrality.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int MultiMagParcentrality_SetupMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void MultiMagParcentrality_OpenSetup();
void MultiMagParcentrality_StartupProcedure();
void MultiMagParcentrality_UpdateMenu();
// The offset (metres) of the located pattern after a magnification change, added to the overlay's translation.
void MultiMagParcentrality_GetOffset(float* x, float* y);
// Forgets the overlay translation remembered for magnification 0-2.
void MultiMagParcentrality_ClearOverlayTranslation(int magnification);

}  // namespace app
