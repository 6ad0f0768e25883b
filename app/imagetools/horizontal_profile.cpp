// Placeholder bodies: the horizontal line profile, until it is built.
#include "imagetools/horizontal_profile.h"

namespace app {

int HorizontalProfile_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void HorizontalProfile_Toggle() {}  // placeholder: does nothing

}  // namespace app
