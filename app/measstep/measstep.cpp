// Placeholder bodies: the measurement step, until it is built.
#include "measstep/measstep.h"

#include "settings/units.h"
#include "toolbox/kind_selector.h"
#include "toolbox/step_errors.h"

namespace app {

void ProgTbxMeas_ExecuteMeasurementStep(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run

int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image) { return Units_ApplyScaleAndUnitsToImage(image); }

int ProgTbxMeas_OpenMeasurementSettings(plat::Instance, plat::Window* owner) { return ProgTbx_ReportSettingsUnavailable(owner, 3); }  // placeholder: says the settings are not available, posts nothing

}  // namespace app
