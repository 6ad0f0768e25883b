// Placeholder bodies: the multi-magnification lens, until it is built.
#include "motion/multi_mag.h"

namespace app {

void MultiMag_ToggleWindow() {}  // placeholder: does nothing
int MultiMag_Initialize() { return 1; }  // placeholder: succeeds, nothing to do
void MultiMag_InitializeMenu() {}  // placeholder: does nothing
void MultiMag_Shutdown() {}  // placeholder: does nothing

}  // namespace app
