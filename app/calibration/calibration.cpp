// Placeholder bodies: optical calibration, until it is built.
#include "calibration/calibration.h"

namespace app {

int Calibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Calibration_Start() {}  // placeholder: does nothing

}  // namespace app
