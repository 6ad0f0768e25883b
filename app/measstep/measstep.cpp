// Placeholder bodies: the measurement step, until it is built.
#include "measstep/measstep.h"

#include "settings/units.h"

namespace app {

int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing

int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image) { return Units_ApplyScaleAndUnitsToImage(image); }

}  // namespace app
