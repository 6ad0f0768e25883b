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

}  // namespace app
