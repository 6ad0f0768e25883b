// Placeholder bodies: the vertical line profile, until it is built.
#include "imagetools/vertical_profile.h"

namespace app {

int VerticalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void VerticalProfile_Toggle() {}  // placeholder: does nothing

}  // namespace app
