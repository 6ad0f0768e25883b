// Placeholder bodies: the measurement step, until it is built.
#include "measstep/measstep.h"

#include "settings/units.h"
#include "toolbox/step_errors.h"

namespace app {

int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing

void ProgTbxMeas_ExecuteMeasurementStep(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run

int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image) { return Units_ApplyScaleAndUnitsToImage(image); }

}  // namespace app
