// Placeholder bodies: the measurement step, until it is built.
#include "measstep/measstep.h"

namespace app {

int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing

}  // namespace app
