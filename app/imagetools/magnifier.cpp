// Placeholder bodies: the magnifier, until it is built.
#include "imagetools/magnifier.h"

namespace app {

int Magnifier_MouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Magnifier_Start(plat::Window*) {}  // placeholder: does nothing

}  // namespace app
