// Placeholder bodies: parcentrality correction of the multi-magnification lens, until it is built.
#include "motion/parcentrality.h"

#include "common/menu_state.h"
#include "motion/ids.h"

namespace app {

int MultiMagParcentrality_SetupMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void MultiMagParcentrality_OpenSetup() {}  // placeholder: does nothing
void MultiMagParcentrality_StartupProcedure() {}  // placeholder: does nothing
void MultiMagParcentrality_UpdateMenu() {  // placeholder: greys its command, no multi-magnification lens is configured
  App_EnableMenuCommand(kCmdParcentrality, false);
}

void MultiMagParcentrality_GetOffset(float* x, float* y) {  // placeholder: no offset, (0, 0)
  if (x) *x = 0;
  if (y) *y = 0;
}
void MultiMagParcentrality_ClearOverlayTranslation(int) {}  // placeholder: does nothing

}  // namespace app
