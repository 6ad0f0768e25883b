// Placeholder bodies: focus-based image blending, until it is built.
#include "toolwindows/focus_blending.h"

namespace app {

int FocusBlending_MessageHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void FocusBlending_ToggleWindow() {}  // placeholder: does nothing
void FocusBlending_Shutdown() {}  // placeholder: does nothing

}  // namespace app
